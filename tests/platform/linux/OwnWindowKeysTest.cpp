#include "platform/linux/OwnWindowKeys.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <linux/input.h>

namespace fw {
namespace {

EventLog quietLog() {
    return EventLog(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
}

constexpr std::uint32_t scanCodeOf(std::uint16_t evdevKey) {
    return evdevKey + 8u;
}

// On Wayland no X server maps the keys pressed in the editor: they are read through the desktop's layout, as
// the evdev tap reads the same keys for the binding, whatever $DISPLAY names.
TEST(OwnWindowKeysTest, OnWaylandAKeyIsReadThroughTheDesktopsLayout) {
    const TemporaryFolder folder;
    const auto system = folder.put("keyboard", "XKBLAYOUT=\"de\"\n");
    EventLog log = quietLog();
    OwnWindowKeys keys(log, tl::unexpected(std::string("the session is Wayland")),
                       KeyboardLayoutSource(DesktopFamily::other, {.configHome = folder.path() / "config",
                                                                   .systemKeyboard = system}));
    struct Case {
        std::uint32_t scanCode;
        std::optional<std::int64_t> keyCode;
    };
    const Case cases[] = {
        {scanCodeOf(KEY_F5), 96},  {scanCodeOf(KEY_A), 0}, {scanCodeOf(KEY_Y), 6}, // z on a German keyboard
        {scanCodeOf(KEY_ESC), 53}, {8, std::nullopt}, // below the first evdev key
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scanCode);
        EXPECT_EQ(keys.keyCodeOf(c.scanCode), c.keyCode);
    }
}

} // namespace
} // namespace fw
