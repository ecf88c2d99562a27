#include "platform/linux/GnomeKeybindings.h"
#include "support/PrivateXServer.h"
#include "support/ToggleMaximizeChord.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

// muffin, Cinnamon's window manager, on a private X server, with its settings' defaults.
class CinnamonOnX11Test : public XServerSuite<CinnamonOnX11Test> {
public:
    static XServerOptions serverOptions() {
        return {.windowManager = WindowManager::muffin, .width = 1280, .height = 800};
    }

protected:
    void SetUpWithServer() override {
        // The program reads Cinnamon's shortcuts as muffin has them: both keep the defaults.
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        if (desktopKeybindings(KeybindingDesktop::cinnamon).empty()) {
            GTEST_SKIP() << "Cinnamon's keybinding schemas are not installed (cinnamon-desktop-data)";
        }
    }
};

// muffin grabs its window shortcuts on the focused window's frame, as GNOME's window manager does, below
// the root where the program's grabs are. A chord Cinnamon names as its own stays Cinnamon's: its shortcut
// acts, and the binding still fires on what it sees.
TEST_F(CinnamonOnX11Test, CinnamonsWindowShortcutStaysCinnamonsWhenABindingWouldSwallowItsChord) {
    const auto typed = typeToggleMaximizeChord(*server, desktopKeybindings(KeybindingDesktop::cinnamon));
    ASSERT_EQ(typed.failure, "");
    EXPECT_TRUE(typed.maximized) << "Cinnamon's toggle-maximized shortcut (Alt+F10) acted";
    EXPECT_TRUE(typed.fired) << "the binding fired on the chord it saw";
    EXPECT_THAT(
        typed.log,
        ::testing::Contains(::testing::HasSubstr(
            "the key of Cinnamon's shortcut toggle-maximized (<Alt>F10) is seen but never swallowed")));
}

} // namespace
} // namespace fw
