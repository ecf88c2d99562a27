/*
 * Checks the schema services that the editor uses against the live sources: running applications
 * from the desktop's workspace, the gesture settings store, and sequence files from the edited
 * profile. The fixture wires a fake desktop and the ProfileLibrary store into one
 * LiveSchemaServices.
 */
#include "editor/model/LiveSchemaServices.h"

#include "editor/model/SequenceLabelCache.h"
#include "platform/fake/FakeDesktop.h"
#include "profiles/ProfileLibrary.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Inheriting ProfileLibrary supplies the store, dir and putInProfile used below.
class LiveSchemaServicesTest : public ::testing::Test, protected ProfileLibrary {
protected:
    FakeDesktop desktop;
    // Sequence files resolve against the "default" profile's folder.
    SequenceLabelCache sequences{[this] { return dir("default"); }};
    LiveSchemaServices services{store, desktop.workspace(), sequences};
};

TEST_F(LiveSchemaServicesTest, AppNamesComeFromTheFirstRunningMatch) {
    desktop.workspace().add({.pid = 10, .bundleId = "org.example.nameless", .name = std::nullopt});
    desktop.workspace().add({.pid = 11, .bundleId = "org.example.mail", .name = "Mail"});
    desktop.workspace().add({.pid = 12, .bundleId = "org.example.mail", .name = "Mail 2"});
    // The first running process with the bundle id gives the name, so pid 11's "Mail" wins over
    // pid 12. A nameless or absent application falls back to its bundle id.
    EXPECT_EQ(services.appDisplayName("org.example.mail"), "Mail");
    EXPECT_EQ(services.appDisplayName("org.example.nameless"), "org.example.nameless");
    EXPECT_EQ(services.appDisplayName("org.example.absent"), "org.example.absent");
    // Asked per row of the bindings list: never a fresh listing of every application.
    EXPECT_TRUE(desktop.journal("workspace.running").empty());
    // Each of the three calls looked up its own bundle id, and none listed all running
    // applications.
    EXPECT_EQ(desktop.journal("workspace.application").size(), 3u);
}

TEST_F(LiveSchemaServicesTest, TheLongTouchTimeIsTheStoredGlobalSetting) {
    // The store is bootstrapped before reading. With no global long-touch time saved, the result
    // is nothing rather than a default.
    store.bootstrap();
    EXPECT_EQ(services.longTouchMs(), std::nullopt);
    GestureSettings settings;
    settings.longTouchMs = 720.0;
    store.saveGestureSettings(settings);
    EXPECT_EQ(services.longTouchMs(), 720.0);
}

TEST_F(LiveSchemaServicesTest, SequenceNamesResolveAgainstTheEditedProfile) {
    putInProfile("default", "sequences/undo.json", R"({"keystrokes": [{"keyCode": 6, "modifiers": ["command"],
                                                                       "downAt": 0}]})");
    EXPECT_EQ(services.sequenceDisplayName(std::string("sequences/undo.json")), "Super+Z");
    EXPECT_EQ(services.sequenceDisplayName(std::nullopt), "(unrecorded)");
}

} // namespace
} // namespace fw
