#include "log/LazyModule.h"
#include "platform/linux/DesktopDoubleClick.h"
#include "platform/linux/GnomeSettings.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(DesktopSettingsTest, KdesDoubleClickTimeIsReadFromKdeglobalsElseHalfASecond) {
    TemporaryFolder folder;
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.5);
    folder.put("kdeglobals", "[General]\nDoubleClickInterval=900\n\n[KDE]\nDoubleClickInterval=250\n");
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.25);
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::other, folder.path()), 0.5) << "not KDE's to say";
    folder.put("kdeglobals", "[KDE]\nDoubleClickInterval=soon\n");
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::kde, folder.path()), 0.5);
}

// GNOME's settings as GSettings gives them, kept in memory for the test.
TEST(DesktopSettingsTest, GnomesLayoutAndDoubleClickTimeComeFromItsSettings) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    TemporaryFolder folder;
    const KeyboardLayoutSource source(DesktopFamily::gnome,
                                      {.configHome = folder.path(), .systemKeyboard = folder / "keyboard"});
    GSettings* sources = g_settings_new("org.gnome.desktop.input-sources");
    g_settings_set_value(sources, "sources", g_variant_new_parsed("[('xkb', 'us'), ('xkb', 'fr+azerty')]"));
    EXPECT_EQ(source.read().layout, (KeyboardLayout{.layout = "us"}));
    // Switching the input source puts it first among the most recently used.
    g_settings_set_value(sources, "mru-sources",
                         g_variant_new_parsed("[('xkb', 'fr+azerty'), ('xkb', 'us')]"));
    EXPECT_EQ(source.read().layout, (KeyboardLayout{.layout = "fr", .variant = "azerty"}));
    EXPECT_EQ(source.read().from, "GNOME's input sources");
    g_object_unref(sources);

    GSettings* mouse = g_settings_new("org.gnome.desktop.peripherals.mouse");
    g_settings_set_int(mouse, "double-click", 300);
    EXPECT_EQ(desktopDoubleClickInterval(DesktopFamily::gnome, folder.path()), 0.3);
    g_object_unref(mouse);
}

// Without its module no schema opens, as where none is installed, and the log says why once.
TEST(DesktopSettingsTest, WithoutItsModuleNoGnomeSchemaOpens) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    const char* schema = "org.gnome.desktop.input-sources";
    ASSERT_TRUE(GnomeSettings::open(schema)) << "the module beside the tests opens it";
    TemporaryFolder empty;
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    LazyModule missing(GnomeSettings::moduleFile, "GNOME's settings cannot be read", log, {empty.path()});
    EXPECT_FALSE(GnomeSettings::open(schema, missing));
    EXPECT_FALSE(GnomeSettings::open(schema, missing));
    EXPECT_THAT(
        logMessages(log),
        ::testing::ElementsAre("[modules] libfernwright-gnome-settings.so cannot be loaded (not found in " +
                               empty.path().string() + "): GNOME's settings cannot be read"));
}

} // namespace
} // namespace fw
