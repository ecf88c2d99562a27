/*
 * Checks how desktop settings are read on Linux: the double-click interval, GNOME's keyboard
 * layout, and the global shortcuts that GNOME, Cinnamon, MATE, KDE and LXQt hold, each turned into
 * DesktopShortcut chords of keysym, modifier flags and a readable name. File-based readers get a
 * TemporaryFolder filled with the text a desktop would write. GSettings-based readers run against
 * GLib's in-memory backend, and each test resets every key it changed. Tests that need a schema
 * skip where GnomeSettings::open cannot find it. The last test points a LazyModule at an empty
 * folder, so no schema opens there.
 */
#include "log/LazyModule.h"
#include "platform/linux/DesktopDoubleClick.h"
#include "platform/linux/GnomeKeybindings.h"
#include "platform/linux/GnomeSettings.h"
#include "platform/linux/KdeGlobalShortcuts.h"
#include "platform/linux/LxqtGlobalShortcuts.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/keys/Keysyms.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace fw {
namespace {

using ::testing::Contains;

using KeysAndFlags = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

// Reduces chords to (keysym, flags) pairs in their order and drops the names, so a whole list can
// be checked in one EXPECT_EQ that shows which position differs.
KeysAndFlags keysAndFlags(const std::vector<DesktopShortcut>& chords) {
    KeysAndFlags read;
    for (const DesktopShortcut& chord : chords) {
        read.emplace_back(chord.keysym, chord.flags);
    }
    return read;
}

TEST(DesktopSettingsTest, KdesDoubleClickTimeIsReadFromKdeglobalsElseHalfASecond) {
    TemporaryFolder folder;
    // With no kdeglobals in the folder, the KDE reading falls back to half a second.
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.5);
    // Only the [KDE] section counts: the 900 under [General] is ignored, and 250 milliseconds is
    // read as 0.25 seconds.
    folder.put("kdeglobals", "[General]\nDoubleClickInterval=900\n\n[KDE]\nDoubleClickInterval=250\n");
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.25);
    // The family chooses the source, so the same file gives the 0.5 default for any family but
    // KDE.
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::other, folder.path()), 0.5) << "not KDE's to say";
    // A value that is not a number falls back to the 0.5 default rather than failing.
    folder.put("kdeglobals", "[KDE]\nDoubleClickInterval=soon\n");
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.5);
}

// GNOME's settings as GSettings gives them, kept in memory for the test.
TEST(DesktopSettingsTest, GnomesLayoutAndDoubleClickTimeComeFromItsSettings) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // The memory backend set above keeps every write inside this process, so the real user
    // settings are neither read nor changed.
    TemporaryFolder folder;
    // The config home is empty and the system keyboard file does not exist, so GNOME's settings
    // are the only place a layout can come from.
    const KeyboardLayoutSource source(DesktopFamily::gnome,
                                      {.configHome = folder.path(), .systemKeyboard = folder / "keyboard"});
    GSettings* sources = g_settings_new("org.gnome.desktop.input-sources");
    // Each source is an ('xkb', name) pair; with no recently used list, the first source, us, is
    // the layout.
    g_settings_set_value(sources, "sources", g_variant_new_parsed("[('xkb', 'us'), ('xkb', 'fr+azerty')]"));
    EXPECT_EQ(source.read().layout, (KeyboardLayout{.layout = "us"}));
    // Switching the input source puts it first among the most recently used.
    g_settings_set_value(sources, "mru-sources",
                         g_variant_new_parsed("[('xkb', 'fr+azerty'), ('xkb', 'us')]"));
    // The first recently used source now wins over the order of sources, and 'fr+azerty' is split
    // at the plus into layout fr and variant azerty.
    EXPECT_EQ(source.read().layout, (KeyboardLayout{.layout = "fr", .variant = "azerty"}));
    EXPECT_EQ(source.read().from, "GNOME's input sources");
    // Each object from g_settings_new holds a reference, which is released once its keys are no
    // longer needed.
    g_object_unref(sources);

    GSettings* mouse = g_settings_new("org.gnome.desktop.peripherals.mouse");
    // GNOME keeps the interval in milliseconds, so 300 is read as 0.3 seconds.
    g_settings_set_int(mouse, "double-click", 300);
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::gnome, folder.path()), 0.3);
    g_object_unref(mouse);
}

TEST(DesktopSettingsTest, GnomeAcceleratorsReadAsChords) {
    // The flags are bits that combine with |. In the cases below <Primary> reads as control,
    // <Mod4> as super, and "Print" alone as flags 0.
    constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                            alt = Keysyms::optionFlag, super = Keysyms::commandFlag;
    // Each case pairs accelerator text with the chord it must read as, or with nullopt where the
    // text must be refused: an unknown modifier, an unclosed bracket, an unknown key name, the
    // word disabled, or empty text.
    const struct {
        const char* text;
        std::optional<std::pair<std::uint32_t, std::uint64_t>> chord;
    } cases[] = {
        {"<Super>Up", {{XKB_KEY_Up, super}}},
        {"<Alt>F10", {{XKB_KEY_F10, alt}}},
        {"<Primary><Alt>Delete", {{XKB_KEY_Delete, control | alt}}},
        {"<Control><Shift><Super>Page_Up", {{XKB_KEY_Page_Up, control | shift | super}}},
        {"<Ctrl>q", {{XKB_KEY_q, control}}},
        {"<super>H", {{XKB_KEY_h, super}}}, // letters stand for their key, in either case
        {"<Mod4>space", {{XKB_KEY_space, super}}},
        {"Print", {{XKB_KEY_Print, 0}}},
        {"<Hyper>a", std::nullopt}, // a modifier the program never binds
        {"<Super", std::nullopt},
        {"<Super>NoSuchKey", std::nullopt},
        {"disabled", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, chord] : cases) {
        SCOPED_TRACE(text);
        // The name passed in is carried onto the chord unchanged.
        const auto read = parseGnomeAccelerator(text, "shortcut");
        // Asserting first stops a case before chord is dereferenced when only one side holds a
        // value.
        ASSERT_EQ(read.has_value(), chord.has_value());
        if (read) {
            EXPECT_EQ(read->keysym, chord->first);
            EXPECT_EQ(read->flags, chord->second);
            EXPECT_EQ(read->name, "shortcut");
        }
    }
}

// Matches exact keysym and exact flags, so a chord that has an extra modifier does not count.
bool holds(const std::vector<DesktopShortcut>& chords, std::uint32_t keysym, std::uint64_t flags) {
    return std::ranges::any_of(
        chords, [&](const DesktopShortcut& chord) { return chord.keysym == keysym && chord.flags == flags; });
}

// The window manager's and the shell's shortcuts, as GNOME's settings hold them now.
TEST(DesktopSettingsTest, GnomesOwnShortcutsComeFromItsKeybindingSettings) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    // Skipping here avoids calling g_settings_new on a schema that is not installed, which GLib
    // treats as a fatal error.
    if (!GnomeSettings::open("org.gnome.desktop.wm.keybindings")) {
        GTEST_SKIP() << "GNOME's window manager schemas are not installed (gsettings-desktop-schemas)";
    }
    GSettings* wm = g_settings_new("org.gnome.desktop.wm.keybindings");
    // A GSettings string list ends with nullptr, so this sets the single accelerator <Alt>F9.
    g_settings_set_strv(wm, "toggle-maximized", std::array<const gchar*, 2>{"<Alt>F9", nullptr}.data());
    // A list that holds only its terminator is empty, which switches minimize off.
    g_settings_set_strv(wm, "minimize", std::array<const gchar*, 1>{nullptr}.data());
    // The chords are read while both changes are in place.
    const auto chords = desktopKeybindings(KeybindingDesktop::gnome);
    // Resetting before the release puts the defaults back, so later tests in the same process see
    // GNOME's defaults again.
    g_settings_reset(wm, "toggle-maximized");
    g_settings_reset(wm, "minimize");
    g_object_unref(wm);

    const auto has = [&](std::uint32_t keysym, std::uint64_t flags) { return holds(chords, keysym, flags); };
    // Alt+F9 must appear and the replaced Alt+F10 must be gone. With minimize emptied, Super+h
    // must be absent, while Super+Up comes from a key that was left at its default.
    EXPECT_TRUE(has(XKB_KEY_F9, Keysyms::optionFlag)) << "as changed";
    EXPECT_FALSE(has(XKB_KEY_F10, Keysyms::optionFlag)) << "the default it replaced";
    EXPECT_FALSE(has(XKB_KEY_h, Keysyms::commandFlag)) << "a shortcut switched off";
    EXPECT_TRUE(has(XKB_KEY_Up, Keysyms::commandFlag)) << "GNOME's default for maximize";
    // A name is built from "GNOME's shortcut", the key, and the accelerator text in parentheses.
    EXPECT_THAT(chords, Contains(::testing::Field(&DesktopShortcut::name,
                                                  "GNOME's shortcut toggle-maximized (<Alt>F9)")));
}

// Cinnamon keeps its window manager's and its own shortcuts in GNOME's form under schemas of its own.
TEST(DesktopSettingsTest, CinnamonsOwnShortcutsComeFromItsKeybindingSettings) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!GnomeSettings::open("org.cinnamon.desktop.keybindings.wm")) {
        GTEST_SKIP() << "Cinnamon's window manager schemas are not installed (cinnamon-desktop-data)";
    }
    GSettings* wm = g_settings_new("org.cinnamon.desktop.keybindings.wm");
    // Super+j replaces push-tile-left's default, which the last expectation shows was Super+Left.
    g_settings_set_strv(wm, "push-tile-left", std::array<const gchar*, 2>{"<Super>j", nullptr}.data());
    const auto chords = desktopKeybindings(KeybindingDesktop::cinnamon);
    g_settings_reset(wm, "push-tile-left");
    g_object_unref(wm);

    // Chords come from both of Cinnamon's schemas: window-manager keys such as the untouched
    // toggle-maximized default Alt+F10, and Cinnamon's own keys such as looking-glass-keybinding.
    EXPECT_THAT(chords, Contains(DesktopShortcut{XKB_KEY_j, Keysyms::commandFlag,
                                                 "Cinnamon's shortcut push-tile-left (<Super>j)"}));
    EXPECT_THAT(chords, Contains(DesktopShortcut{XKB_KEY_F10, Keysyms::optionFlag,
                                                 "Cinnamon's shortcut toggle-maximized (<Alt>F10)"}));
    EXPECT_THAT(chords, Contains(::testing::Field(&DesktopShortcut::name,
                                                  "Cinnamon's shortcut looking-glass-keybinding (<Super>l)")))
        << "Cinnamon's own, beside its window manager's";
    EXPECT_FALSE(std::ranges::any_of(chords, [](const DesktopShortcut& chord) {
        return chord.keysym == XKB_KEY_Left && chord.flags == Keysyms::commandFlag;
    })) << "the default it replaced";
}

// GNOME's shortcuts are told as they are when the watch starts, and again as a change made elsewhere leaves
// them, on the watch's own thread.
TEST(DesktopSettingsTest, ChangedGnomeShortcutsAreToldAsTheyAreThen) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!GnomeSettings::open("org.gnome.desktop.wm.keybindings")) {
        GTEST_SKIP() << "GNOME's window manager schemas are not installed (gsettings-desktop-schemas)";
    }
    std::mutex lock;
    // The callback may run on the watch's thread, so every read or write of told takes the lock.
    std::vector<std::vector<DesktopShortcut>> told; // guarded by lock
    // Copies the newest list under the lock. It relies on told never being empty, which the
    // assertion after the watch starts ensures.
    const auto last = [&] {
        const std::lock_guard guard(lock);
        return told.back();
    };
    const auto has = [](const std::vector<DesktopShortcut>& chords, std::uint32_t keysym) {
        return std::ranges::any_of(chords, [&](const DesktopShortcut& chord) {
            return chord.keysym == keysym && chord.flags == Keysyms::optionFlag;
        });
    };
    auto watch = watchDesktopKeybindings(KeybindingDesktop::gnome, [&](std::vector<DesktopShortcut> chords) {
        const std::lock_guard guard(lock);
        told.push_back(std::move(chords));
    });
    // The first list is delivered before watchDesktopKeybindings returns, so exactly one is
    // already here, holding the default Alt+F10.
    ASSERT_NE(watch, nullptr);
    {
        const std::lock_guard guard(lock);
        ASSERT_EQ(told.size(), 1u) << "told before the watch is returned";
        EXPECT_TRUE(has(told[0], XKB_KEY_F10)) << "GNOME's default for toggle-maximized";
    }

    GSettings* wm = g_settings_new("org.gnome.desktop.wm.keybindings");
    // The change goes through a separate GSettings object, as one made elsewhere would.
    g_settings_set_strv(wm, "toggle-maximized", std::array<const gchar*, 2>{"<Alt>F9", nullptr}.data());
    // Polls until the latest list has Alt+F9 and no longer has Alt+F10, so the new state is
    // delivered whole.
    EXPECT_TRUE(eventually([&] { return has(last(), XKB_KEY_F9) && !has(last(), XKB_KEY_F10); }));
    // The watch is dropped before the key is reset, so restoring the default is not delivered to
    // the callback.
    watch.reset();
    g_settings_reset(wm, "toggle-maximized");
    g_object_unref(wm);
}

// MATE's window manager keeps one accelerator per shortcut, "disabled" for none.
TEST(DesktopSettingsTest, MatesOwnShortcutsComeFromItsWindowManagersSettings) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    if (!GnomeSettings::open("org.mate.Marco.window-keybindings")) {
        GTEST_SKIP() << "MATE's window manager schemas are not installed (marco)";
    }
    GSettings* window = g_settings_new("org.mate.Marco.window-keybindings");
    // Marco keeps one plain string per key, so a string is set rather than a list, and "disabled"
    // turns tile-to-side-w off.
    g_settings_set_string(window, "toggle-maximized", "<Alt>F9");
    g_settings_set_string(window, "tile-to-side-w", "disabled");
    const auto chords = desktopKeybindings(KeybindingDesktop::mate);
    g_settings_reset(window, "toggle-maximized");
    g_settings_reset(window, "tile-to-side-w");
    g_object_unref(window);

    const auto has = [&](std::uint32_t keysym, std::uint64_t flags) { return holds(chords, keysym, flags); };
    EXPECT_TRUE(has(XKB_KEY_F9, Keysyms::optionFlag)) << "as changed";
    EXPECT_FALSE(has(XKB_KEY_F10, Keysyms::optionFlag)) << "the default it replaced";
    // Super+Left, from the disabled tile-to-side-w, must be absent. Control+Alt+d for show-desktop
    // must be present, so global keys are read alongside the window keys.
    EXPECT_FALSE(has(XKB_KEY_Left, Keysyms::commandFlag)) << "a shortcut switched off";
    EXPECT_TRUE(has(XKB_KEY_d, Keysyms::controlFlag | Keysyms::optionFlag)) << "a global one: show-desktop";
    EXPECT_THAT(chords, Contains(::testing::Field(&DesktopShortcut::name,
                                                  "MATE's shortcut toggle-maximized (<Alt>F9)")));
    // Checked only where the settings daemon's schema is installed. The fourth field, true, marks
    // a chord that is grabbed on the root window.
    if (GnomeSettings::open("org.mate.SettingsDaemon.plugins.media-keys")) {
        // Its settings daemon's keys, which it grabs on the root itself.
        EXPECT_THAT(chords, Contains(DesktopShortcut{XKB_KEY_l, Keysyms::controlFlag | Keysyms::optionFlag,
                                                     "MATE's shortcut screensaver (<Control><Alt>l)", true}));
    }
}

// KDE's shortcut daemon writes each program's actions with the shortcuts in use first, then the defaults and
// the action's name; a shortcut switched off is "none", several in use stand apart by tabs.
TEST(DesktopSettingsTest, KdesShortcutsComeFromItsShortcutDaemonsFile) {
    constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                            alt = Keysyms::optionFlag, meta = Keysyms::commandFlag;
    TemporaryFolder config;
    // Each action line reads "active,default,friendly name", and only the active part makes
    // chords. "Show Desktop=none" gives nothing despite its default Meta+D, while "Show Menu" is
    // kept though its default is none. Expose's two tab-separated keys give two chords, and
    // KRunner's unknown second key is dropped. "_k_friendly_name" is no action.
    config.put("kglobalshortcutsrc",
               "[kwin]\n"
               "_k_friendly_name=KWin\n"
               "Switch to Desktop 1=Ctrl+F1,Ctrl+F1,Switch to Desktop 1\n"
               "Walk Through Windows (Reverse)=Alt+Shift+Backtab,Alt+Shift+Backtab,Walk\n"
               "Window Quick Tile Top=Meta+Up,Meta+Up,Quick Tile Window to the Top\n"
               "Window Maximize=Meta+PgUp,Meta+PgUp,Maximize Window\n"
               "Show Desktop=none,Meta+D,Peek at Desktop\n"
               "Expose=Ctrl+F9\tMeta+W,Ctrl+F9,Toggle Present Windows\n"
               "[org.kde.krunner.desktop]\n"
               "_launch=Alt+Space\tNo Such Key,Alt+Space,KRunner\n"
               "[plasmashell]\n"
               "zoom out=Ctrl+,,none,Zoom Out\n"
               "[kmix]\n"
               "increase_volume=Volume Up,Volume Up,Increase Volume\n"
               "[org.kde.spectacle.desktop]\n"
               "RectangularRegionScreenShot=Meta+Shift+Print,Meta+Shift+Print,Region\n"
               "[kded5]\n"
               "Show Menu=Meta+Ctrl+Alt+Shift+M,none,Show\n");
    const auto chords = kdeGlobalShortcuts(config.path());
    // Chords follow file order. "Ctrl+," reads as control with the comma key, so the comma after
    // the plus belongs to the key and not to the field split, and "Volume Up" maps to its XF86
    // keysym.
    EXPECT_EQ(keysAndFlags(chords), (KeysAndFlags{{XKB_KEY_F1, control},
                                                  {XKB_KEY_Tab, alt | shift}, // Shift+Tab types Backtab
                                                  {XKB_KEY_Up, meta},
                                                  {XKB_KEY_Page_Up, meta},
                                                  {XKB_KEY_F9, control},
                                                  {XKB_KEY_w, meta}, // a letter stands for its key
                                                  {XKB_KEY_space, alt},
                                                  {XKB_KEY_comma, control},
                                                  {XKB_KEY_XF86AudioRaiseVolume, 0},
                                                  {XKB_KEY_Print, meta | shift},
                                                  {XKB_KEY_m, meta | control | alt | shift}}));
    // A name is built from "KDE's shortcut", the action, "of" and its group, then the active text
    // in parentheses.
    EXPECT_EQ(chords.front().name, "KDE's shortcut Switch to Desktop 1 of kwin (Ctrl+F1)");
    // A folder with no kglobalshortcutsrc gives an empty list.
    EXPECT_TRUE(kdeGlobalShortcuts(config.path() / "missing").empty());
}

// LXQt's daemon names each shortcut's group by its key sequence, "+" escaped, and a number; a shortcut that
// is off is not held, and each is named by what it does.
TEST(DesktopSettingsTest, LxqtsShortcutsReadAsChordsItGrabsItself) {
    constexpr std::uint64_t shift = Keysyms::shiftFlag, control = Keysyms::controlFlag,
                            alt = Keysyms::optionFlag, super = Keysyms::commandFlag;
    TemporaryFolder config;
    // %2B is the percent-encoded plus. Group .30 is dropped for Enabled=false and group .31 for
    // its unknown key, while groups with no Enabled line, such as .4 and .40, are kept.
    config.put("lxqt/globalkeyshortcuts.conf",
               "[Control%2BAlt%2BT.1]\nComment=QTerminal\nEnabled=true\nExec=qterminal\n\n"
               "[Shift%2BControl%2BF6.2]\nEnabled=true\nExec=lxqt-config-brightness, -d\n\n"
               "[Meta%2BE.3]\nEnabled=true\npath=/panel/mainmenu/show_hide\n\n"
               "[XF86MonBrightnessUp.4]\nComment=brighter\n\n"
               "[Control%2BAlt%2BL.30]\nComment=lockscreen\nEnabled=false\nExec=xdg-screensaver, lock\n\n"
               "[Control%2BNo Such Key.31]\nComment=nothing\n\n"
               "[Alt%2BF2.40]\nComment=run\n");
    const auto chords = lxqtGlobalShortcuts(config.path());
    // The member pointer works as a projection, so all_of checks grabbedOnRoot on every chord.
    EXPECT_TRUE(std::ranges::all_of(chords, &DesktopShortcut::grabbedOnRoot)) << "LXQt grabs them itself";
    EXPECT_EQ(keysAndFlags(chords), (KeysAndFlags{{XKB_KEY_t, control | alt},
                                                  {XKB_KEY_F6, shift | control},
                                                  {XKB_KEY_e, super},
                                                  {XKB_KEY_XF86MonBrightnessUp, 0},
                                                  {XKB_KEY_F2, alt}}));
    // The size is asserted before the names are indexed.
    ASSERT_EQ(chords.size(), 5u);
    // A name uses Comment, else Exec, else path, followed by the key sequence with its plus signs
    // restored.
    EXPECT_EQ(chords[0].name, "LXQt's shortcut QTerminal (Control+Alt+T)");
    EXPECT_EQ(chords[1].name, "LXQt's shortcut lxqt-config-brightness, -d (Shift+Control+F6)");
    EXPECT_EQ(chords[2].name, "LXQt's shortcut /panel/mainmenu/show_hide (Meta+E)");
    // A folder without the LXQt file gives an empty list.
    EXPECT_TRUE(lxqtGlobalShortcuts(config.path() / "missing").empty());
}

// Without its module no schema opens, as where none is installed, and the log says why once.
TEST(DesktopSettingsTest, WithoutItsModuleNoGnomeSchemaOpens) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    const char* schema = "org.gnome.desktop.input-sources";
    // This proves the schema exists, so the refusals below can only come from the module.
    ASSERT_TRUE(GnomeSettings::open(schema)) << "the module beside the tests opens it";
    TemporaryFolder empty;
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    // The module is looked for only in an empty folder, so it cannot be loaded and opening a
    // schema fails as if none were installed.
    LazyModule missing(GnomeSettings::moduleFile, "GNOME's settings cannot be read", log, {empty.path()});
    EXPECT_FALSE(GnomeSettings::open(schema, missing));
    // The second refusal adds no line: the reason is logged once for the module.
    EXPECT_FALSE(GnomeSettings::open(schema, missing));
    EXPECT_THAT(
        logMessages(log),
        ::testing::ElementsAre("[modules] libfernwright-gnome-settings.so cannot be loaded (not found in " +
                               empty.path().string() + "): GNOME's settings cannot be read"));
}

} // namespace
} // namespace fw
