/*
 * Tests xfceKeyboardShortcuts against a real xfconfd on a private bus, with a configuration folder
 * of its own. The fixture writes properties into the xfce4-keyboard-shortcuts channel with
 * xfconf-query. The reads are then checked through hasChord, which looks for a Super+Alt entry
 * with a given keysym and name that is grabbed on the root window. The test checks that each
 * group's override switch picks its custom set over its defaults, that an empty action yields no
 * shortcut, and that the list is empty once the daemon is gone.
 */
#include "platform/linux/XfceKeyboardShortcuts.h"

#include "platform/linux/keys/Keysyms.h"
#include "support/Eventually.h"
#include "support/PrivateDbusSuite.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

// A fixed install path; the suite is skipped where it is absent.
const std::filesystem::path xfconfd = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd";

// Xfce's settings daemon on a private bus, with settings of its own.
class XfceKeyboardShortcutsTest : public PrivateDbusSuite<XfceKeyboardShortcutsTest> {
protected:
    void SetUpWithBus() override {
        if (!std::filesystem::exists(xfconfd) || !installed("xfconf-query")) {
            GTEST_SKIP() << "Xfce's settings daemon is not installed (xfconf)";
        }
        daemon.emplace(std::vector<std::string>{xfconfd.string()}, environment());
        // The daemon needs a while before it answers, so a throwaway property is written until a
        // write succeeds.
        ASSERT_TRUE(eventually([&] { return set("/probe", "up"); })) << "xfconfd never answered";
    }

    EnvironmentOverrides environment() const {
        // Both overrides go to every xfconf-query and to the daemon, so the settings land only on
        // this bus and in this folder.
        return {{"DBUS_SESSION_BUS_ADDRESS", bus->address()}, {"XDG_CONFIG_HOME", config.path().string()}};
    }
    bool setSwitch(const std::string& property, bool on) const {
        // -n creates the property when it is missing, and -t gives its type; exit status 0 means
        // it was written.
        return runProgram({"xfconf-query", "-c", "xfce4-keyboard-shortcuts", "-p", property, "-n", "-t",
                           "bool", "-s", on ? "true" : "false"},
                          environment()) == 0;
    }
    bool set(const std::string& property, const std::string& value) const {
        return runProgram({"xfconf-query", "-c", "xfce4-keyboard-shortcuts", "-p", property, "-n", "-t",
                           "string", "-s", value},
                          environment()) == 0;
    }

    TemporaryFolder config;
    std::optional<Subprocess> daemon;
};

bool hasChord(const std::vector<DesktopShortcut>& shortcuts, std::uint32_t keysym, const std::string& name) {
    // Both flags must match exactly, so a chord with another modifier added or one left out does
    // not count.
    constexpr std::uint64_t superAlt = Keysyms::commandFlag | Keysyms::optionFlag;
    return std::ranges::any_of(shortcuts, [&](const DesktopShortcut& shortcut) {
        return shortcut.keysym == keysym && shortcut.flags == superAlt && shortcut.name == name &&
               shortcut.grabbedOnRoot;
    });
}

// The window manager's and the applications' shortcuts, each from the set in use: the custom one where its
// switch is on, else the defaults (among them the machine's, which xfconfd always reads).
TEST_F(XfceKeyboardShortcutsTest, TheShortcutsInUseAreReadWithWhatTheyDo) {
    const std::string windowsDefault = "Xfce's window manager shortcut test_default_key (<Super><Alt>F12)";
    const std::string windowsCustom = "Xfce's window manager shortcut test_custom_key (<Super><Alt>F11)";
    const std::string application = "Xfce's application shortcut xterm -e top (<Super><Alt>F10)";
    ASSERT_TRUE(set("/xfwm4/default/<Super><Alt>F12", "test_default_key"));
    ASSERT_TRUE(set("/xfwm4/custom/<Super><Alt>F11", "test_custom_key"));
    // An empty action, so its chord must not be read as a shortcut.
    ASSERT_TRUE(set("/xfwm4/custom/<Super><Alt>F9", ""));
    ASSERT_TRUE(set("/commands/custom/<Super><Alt>F10", "xterm -e top"));
    // The window manager's switch is off and the applications' switch is on, so the first read
    // should show the window manager's defaults and the applications' custom set.
    ASSERT_TRUE(setSwitch("/xfwm4/custom/override", false));
    ASSERT_TRUE(setSwitch("/commands/custom/override", true));
    auto read = xfceKeyboardShortcuts(bus->address());
    EXPECT_TRUE(hasChord(read, XKB_KEY_F12, windowsDefault)) << "the window manager's defaults";
    EXPECT_FALSE(hasChord(read, XKB_KEY_F11, windowsCustom));
    EXPECT_TRUE(hasChord(read, XKB_KEY_F10, application)) << "the applications' custom set";

    // With the switch on, the custom F11 replaces the default F12.
    ASSERT_TRUE(setSwitch("/xfwm4/custom/override", true));
    read = xfceKeyboardShortcuts(bus->address());
    EXPECT_FALSE(hasChord(read, XKB_KEY_F12, windowsDefault));
    EXPECT_TRUE(hasChord(read, XKB_KEY_F11, windowsCustom)) << "the custom set replaces the defaults";
    EXPECT_FALSE(std::ranges::any_of(read, [](const DesktopShortcut& shortcut) {
        return shortcut.keysym == XKB_KEY_F9 &&
               shortcut.flags == (Keysyms::commandFlag | Keysyms::optionFlag);
    })) << "a shortcut that does nothing is none";

    // Ending the daemon leaves nothing to answer on the bus.
    daemon.reset();
    EXPECT_TRUE(xfceKeyboardShortcuts(bus->address()).empty()) << "without the settings daemon, none";
}

} // namespace
} // namespace fw
