#include "platform/linux/wayland/gnome/GnomeShellExtension.h"

#include "platform/linux/dbus/SdBus.h"
#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"
#include "support/Eventually.h"
#include "support/GnomeWaylandPlatform.h"
#include "support/HeadlessGnomeShell.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace fw {
namespace {

const std::filesystem::path legacyForm = FW_GNOME_EXTENSION_43_DIR;
const std::filesystem::path moduleForm = FW_GNOME_EXTENSION_45_DIR;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Parses the file as GNOME's JavaScript engine would load it (a script, or an ES module), without running it:
// GNOME Shell's own modules exist only inside the shell.
int parse(const std::filesystem::path& file, bool module) {
    const std::string check = "const [, bytes] = imports.gi.GLib.file_get_contents(ARGV[0]);"
                              "Reflect.parse(new TextDecoder().decode(bytes), {target: '" +
                              std::string(module ? "module" : "script") + "'});";
    return runProgram({"gjs", "-c", check, file.string()});
}

// GNOME 45 and later cannot be run here: a syntax error in their form fails this test, not a person's login.
TEST(GnomeShellExtensionForms, BothFormsParseAsTheirGenerationLoadsThemAndABrokenOneDoesNot) {
    if (!installed("gjs")) {
        GTEST_SKIP() << "gjs is not installed (scripts/deps.sh --tests installs it)";
    }
    TemporaryFolder folder;
    const auto module = contents(moduleForm / "extension.js");
    const auto broken = folder.put("broken.js", module.substr(0, module.rfind('}')));
    struct Case {
        std::filesystem::path file;
        bool module;
        bool parses;
    };
    const Case cases[] = {
        {legacyForm / "extension.js", false, true},
        {moduleForm / "extension.js", true, true},
        {broken, true, false},
        // The module form's import statements are no script: the forms are not interchangeable.
        {moduleForm / "extension.js", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string() + (c.module ? " as a module" : " as a script"));
        EXPECT_EQ(parse(c.file, c.module) == 0, c.parses);
    }
    for (const auto& form : {legacyForm, moduleForm}) {
        EXPECT_NE(contents(form / "metadata.json").find(R"("uuid": ")" + form.filename().string() + "\""),
                  std::string::npos);
    }
}

constexpr DbusMethod requestName{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                 "RequestName"};
constexpr DbusMethod grabAccelerator{"org.gnome.Shell", "/org/fernwright/Fernwright/Shell",
                                     "org.fernwright.Fernwright.Shell", "GrabAccelerator"};
constexpr DbusMethod listWindows{"org.gnome.Shell", "/org/fernwright/Fernwright/Shell",
                                 "org.fernwright.Fernwright.Shell", "Windows"};

// The extension as any program on the session bus meets it, through connections of the test's own.
class GnomeShellExtensionLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shell = HeadlessGnomeShell::startIfInstalled({legacyForm}); }
    static void TearDownTestSuite() { shell.reset(); }
    void SetUp() override {
        if (!shell) {
            GTEST_SKIP() << HeadlessGnomeShell::missingTools();
        }
        ASSERT_EQ(shell->failure(), "");
    }

    static SdBus connect() { return SdBus::session(shell->sessionBus()).value(); }
    static tl::expected<void, std::string> disable(SdBus& bus) {
        return bus.call(
            {"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "DisableExtension"},
            [](sd_bus_message* m) { return sd_bus_message_append(m, "s", GnomeShellExtension::uuid); });
    }
    // Returns once the extension answers bus as the name's owner. The name may still be queued behind a
    // connection whose close the bus has not handled yet, and the extension learns of each owner from a
    // watch of its own, which a busy shell hears after the bus's reply.
    static void takeFernwrightsName(SdBus& bus) {
        ASSERT_TRUE(bus.call(requestName, [](sd_bus_message* m) {
            return sd_bus_message_append(m, "su", "org.fernwright.Fernwright", 0u);
        }));
        tl::expected<void, std::string> listed = tl::unexpected(std::string("not asked"));
        ASSERT_TRUE(eventually([&] { return (listed = bus.call(listWindows)).has_value(); }, startupPatience))
            << "the extension answers its owner: " << listed.error();
    }
    // The action GNOME Shell gave the grab, 0 when it refused it; the failure when the call failed.
    static tl::expected<std::uint32_t, std::string> grab(SdBus& bus, const char* accelerator) {
        std::uint32_t action = 0;
        const auto answer = bus.call(
            grabAccelerator, [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", accelerator); },
            [&](sd_bus_message* m) { return sd_bus_message_read(m, "u", &action); });
        if (!answer) {
            return tl::unexpected(answer.error());
        }
        return action;
    }

    static inline std::unique_ptr<HeadlessGnomeShell> shell;
};

template <class T> bool refused(const tl::expected<T, std::string>& answer) {
    return !answer && answer.error().find("Only the owner of org.fernwright.Fernwright") != std::string::npos;
}

TEST_F(GnomeShellExtensionLive, AnswersOnlyTheOwnerOfFernwrightsNameAndFreesItsGrabsWhenTheNameGoes) {
    auto stranger = connect();
    EXPECT_TRUE(refused(stranger.call(listWindows))) << "before Fernwright runs";
    {
        auto fernwright = connect();
        takeFernwrightsName(fernwright);
        const auto action = grab(fernwright, "<Control><Alt>y");
        ASSERT_TRUE(action) << action.error();
        EXPECT_NE(*action, 0u);
        EXPECT_TRUE(refused(stranger.call(listWindows))) << "while Fernwright runs";
        EXPECT_TRUE(refused(grab(stranger, "<Control><Alt>u")));
    }
    // A grab left behind would keep the chord from the next Fernwright.
    auto next = connect();
    takeFernwrightsName(next);
    const auto again = grab(next, "<Control><Alt>y");
    ASSERT_TRUE(again) << again.error();
    EXPECT_NE(*again, 0u);
}

// A grab whose answer came too late for the program is asked for again: it keeps its action, so that the
// program knows the grab it holds (to lift it for a posted key) and the chord is not said to be another's.
TEST_F(GnomeShellExtensionLive, AGrabAskedForAgainKeepsItsAction) {
    auto fernwright = connect();
    takeFernwrightsName(fernwright);
    const auto first = grab(fernwright, "<Control><Alt>j");
    ASSERT_TRUE(first) << first.error();
    ASSERT_NE(*first, 0u);
    const auto again = grab(fernwright, "<Control><Alt>j");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, *first);
    const auto other = grab(fernwright, "<Control><Alt>k");
    ASSERT_TRUE(other) << other.error();
    EXPECT_NE(*other, 0u);
    EXPECT_NE(*other, *first);
}

TEST_F(GnomeShellExtensionLive, TheSettingsWindowSeesTheExtensionSwitchedOffAndSwitchesItBackOn) {
    GnomeShellExtension extension(shell->sessionBus());
    EXPECT_EQ(extension.state(), GnomeShellExtension::State{.running = true});
    auto bus = connect();
    ASSERT_TRUE(disable(bus));
    EXPECT_EQ(extension.state(),
              (GnomeShellExtension::State{.problem = "installed but switched off", .enableable = true}));

    ASSERT_TRUE(extension.enable());
    EXPECT_TRUE(extension.state().running);
    // The channel is back for the name's owner.
    auto fernwright = connect();
    takeFernwrightsName(fernwright);
}

// The settings window's switch goes through the poll, which reads the state the switch left with its outcome.
TEST_F(GnomeShellExtensionLive, TheSettingsWindowsSwitchComesBackWithTheStateItLeft) {
    GnomeShellExtensionPoll poll(shell->sessionBus());
    auto bus = connect();
    ASSERT_TRUE(disable(bus));
    ASSERT_TRUE(eventually([&] { return !poll.state().running; }));
    std::promise<tl::expected<void, std::string>> outcome;
    poll.enable([&](tl::expected<void, std::string> enabled) { outcome.set_value(std::move(enabled)); });
    auto told = outcome.get_future();
    ASSERT_EQ(told.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(told.get());
    EXPECT_TRUE(poll.state().running);
}

// The log's account of the session, which the settings window shows, stays true as the extension is switched
// on and off while the program runs.
TEST_F(GnomeShellExtensionLive, TheSessionLineSaysWhetherWindowsGoThroughTheExtensionAsItIsSwitchedOnAndOff) {
    auto bus = connect();
    ASSERT_TRUE(disable(bus));
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    const auto sessionLines = [&] {
        std::vector<std::string> lines;
        std::ranges::copy_if(logMessages(log), std::back_inserter(lines),
                             [](const std::string& line) { return line.starts_with("Session: "); });
        return lines;
    };
    const auto silent = testing::HasSubstr(
        "Windows, running applications, displays and the pointer go through Fernwright's GNOME Shell "
        "extension, which is not answering: until it is switched on, window actions, application lists, "
        "display lists and pointer moves answer as unavailable");
    const auto through = testing::EndsWith("Windows, running applications, displays and the pointer go "
                                           "through GNOME Shell");
    {
        const GnomeWaylandPlatform platform(log);
        EXPECT_TRUE(eventually([&] { return sessionLines().size() == 1; }));
        EXPECT_THAT(sessionLines(), testing::ElementsAre(silent));

        ASSERT_TRUE(GnomeShellExtension(shell->sessionBus()).enable());
        EXPECT_TRUE(eventually([&] { return sessionLines().size() == 2; }));
        EXPECT_THAT(sessionLines(), testing::ElementsAre(silent, through));

        ASSERT_TRUE(disable(bus));
        EXPECT_TRUE(eventually([&] { return sessionLines().size() == 3; }));
        EXPECT_THAT(sessionLines(), testing::ElementsAre(silent, through, silent));
    }
    ASSERT_TRUE(GnomeShellExtension(shell->sessionBus()).enable());
}

} // namespace
} // namespace fw
