#pragma once

#include "platform/fake/FakeDesktop.h"
#include "platform/linux/LinuxAccessibility.h"
#include "platform/linux/LinuxWorkspace.h"

#include <string>
#include <xcb/randr.h>

namespace fw {

// The platform of tests that drive the actions and the engine onto a private X server: other
// applications' windows, menus and the running applications are the real Linux services; the displays are
// the server's RandR monitors (each usable in full), copied in when it is made; everything else is the
// in-memory desktop's, so a test feeds input and reads the journal as usual.
class X11Desktop : public Platform {
public:
    X11Desktop(EventLog& log, const XcbConnection& connection, const std::string& display)
        : accessibility_(log, display)
        , workspace_(fake_.processLauncher(), log, display) {
        addMonitors(connection);
    }

    LinuxAccessibility& accessibility() override { return accessibility_; }
    FakeDisplays& displays() override { return fake_.displays(); }
    LinuxWorkspace& workspace() override { return workspace_; }
    FakePointer& pointer() override { return fake_.pointer(); }
    FakeEventPoster& eventPoster() override { return fake_.eventPoster(); }
    FakeProcessLauncher& processLauncher() override { return fake_.processLauncher(); }
    FakePermissions& permissions() override { return fake_.permissions(); }
    FakeUserDefaults& userDefaults() override { return fake_.userDefaults(); }
    FakeSystemPreferences& systemPreferences() override { return fake_.systemPreferences(); }
    FakeMultitouchSource& multitouchSource() override { return fake_.multitouchSource(); }
    FakeDeviceRegistry& deviceRegistry() override { return fake_.deviceRegistry(); }
    FakeInputTap& inputTap() override { return fake_.inputTap(); }
    FakeAppleScriptRunner& appleScriptRunner() override { return fake_.appleScriptRunner(); }

private:
    // The primary monitor first, every monitor relative to its top-left corner.
    void addMonitors(const XcbConnection& connection) {
        xcb_connection_t* c = connection.get();
        XcbReply<xcb_randr_get_monitors_reply_t> reply{
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr)};
        if (!reply) {
            return;
        }
        std::vector<Rect> monitors;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const Rect bounds(it.data->x, it.data->y, it.data->width, it.data->height);
            monitors.insert(it.data->primary ? monitors.begin() : monitors.end(), bounds);
        }
        for (const Rect& bounds : monitors) {
            const Point origin = monitors.front().origin;
            fake_.addDisplay({.bounds = {bounds.minX() - origin.x, bounds.minY() - origin.y, bounds.width(),
                                         bounds.height()}});
        }
    }

    FakeDesktop fake_;
    LinuxAccessibility accessibility_;
    LinuxWorkspace workspace_;
};

} // namespace fw
