#include "platform/linux/ChildEnvironment.h"

#include "platform/linux/LinuxSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace fw {
namespace {

using testing::UnorderedElementsAreArray;
using Variables = std::map<std::string, std::string, std::less<>>;

EnvironmentVariable from(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found != variables.end() ? std::optional(found->second) : std::nullopt;
    };
}

std::vector<std::string> entriesOf(const Variables& variables) {
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The program sets its Qt settings over the person's environment; what it starts gets the person's back
// exactly: unset where they were unset, empty where the person left them empty, and the rest as it was.
TEST(ChildEnvironmentTest, WhatTheProgramStartsGetsThePersonsEnvironmentNotItsQtSettings) {
    const LinuxSession wayland{.kind = LinuxSession::Kind::wayland,
                               .compositor = LinuxSession::Compositor::sway};
    const LinuxSession x11{};
    const Variables desktop{{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}, {"PATH", "/usr/bin:/bin"}};
    const auto with = [&desktop](Variables more) {
        more.insert(desktop.begin(), desktop.end());
        return more;
    };
    struct Case {
        const char* name;
        const LinuxSession& session;
        Variables person;
    };
    const Case cases[] = {
        {"nothing of Qt's set", wayland, desktop},
        {"the plugin left empty", wayland, with({{"QT_QPA_PLATFORM", ""}})},
        {"the plugin chosen", wayland, with({{"QT_QPA_PLATFORM", "wayland;xcb"}})},
        {"the work area set empty", wayland, with({{"QT_RELY_ON_NET_WORKAREA_ATOM", ""}})},
        {"the work area set", x11, with({{"QT_RELY_ON_NET_WORKAREA_ATOM", "0"}})},
        {"an X11 session", x11, desktop},
        {"a value with an equals sign", wayland, with({{"QT_QPA_PLATFORM", "xcb:foo=bar"}, {"A", "b=c"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto settings = qtEnvironment(c.session, from(c.person));
        const ChildEnvironment children = ChildEnvironment::keeping(settings, from(c.person));
        Variables own = c.person;
        for (const auto& [name, value] : settings) {
            own[name] = value;
        }
        std::vector<std::string> ownEntries = entriesOf(own);
        std::vector<const char*> list;
        for (const std::string& entry : ownEntries) {
            list.push_back(entry.c_str());
        }
        list.push_back(nullptr);
        EXPECT_THAT(children.entries(list.data()), UnorderedElementsAreArray(entriesOf(c.person)));
    }
}

// What changed in the program's environment after the start, other than its own settings, reaches the child
// as it is now: Qt takes the desktop's start-up id out of it, so that no child claims the program's start.
TEST(ChildEnvironmentTest, OnlyTheProgramsOwnSettingsAreTakenBack) {
    const ChildEnvironment children =
        ChildEnvironment::keeping({{"QT_QPA_PLATFORM", "xcb"}}, from({{"DESKTOP_STARTUP_ID", "id-1"}}));
    const char* own[] = {"QT_QPA_PLATFORM=xcb", "HOME=/home/someone", "QT_QPA_PLATFORMTHEME=gtk3", nullptr};
    EXPECT_THAT(children.entries(own),
                UnorderedElementsAreArray({"HOME=/home/someone", "QT_QPA_PLATFORMTHEME=gtk3"}));
    EXPECT_FALSE(children.untouched());
    EXPECT_TRUE(ChildEnvironment().untouched());
}

} // namespace
} // namespace fw
