#include "engine/WaylandEngineRig.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";

TEST(WaylandKeysEndToEndTest, ARecordedCtrlAltMFromAnEmulatedKeyboardFiresItsBinding) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;
    bed.addFromFile(fixtures + "keyboard.umockdev");
    bed.events("/dev/input/event3", fw::testing::TouchRecording::load(fixtures + "ctrl-alt-m.keys").evemu());

    fw::testing::WaylandEngineRig rig;
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"lockScreen"}},
        {"trigger":{"type":"keyPress","keyCode":46},"action":{"type":"sleep"}}]})");
    rig.engine.start();

    ASSERT_TRUE(rig.waitForJournal("desktop lockScreen"));
    EXPECT_TRUE(rig.desktop.journal("desktop sleep").empty()) << "M alone is another binding";
}

} // namespace
} // namespace fw
