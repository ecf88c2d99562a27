/*
 * Runs the engine end to end under an emulated input device. A profile with two bindings on key
 * code 46, one that needs control and option and one with no modifiers, is written before the
 * engine starts. A recorded key sequence from a plugged-in keyboard must then fire only the
 * modified binding.
 */
#include "engine/WaylandEngineRig.h"
#include "support/PluggedKeyboard.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(WaylandKeysEndToEndTest, ARecordedCtrlAltMFromAnEmulatedKeyboardFiresItsBinding) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;

    fw::testing::WaylandEngineRig rig;
    rig.folder.put("config/profiles/work/profile.json", R"({"bindings":[
        {"trigger":{"type":"keyPress","keyCode":46,"modifiers":["control","option"]},"action":{"type":"lockScreen"}},
        {"trigger":{"type":"keyPress","keyCode":46},"action":{"type":"sleep"}}]})");
    rig.engine.start();
    fw::testing::plugInKeyboard(bed, "ctrl-alt-m.keys");

    ASSERT_TRUE(rig.waitForJournal("desktop lockScreen"));
    // Both bindings share the key code, so only an exact match on the modifiers keeps the sleep
    // binding quiet.
    EXPECT_TRUE(rig.desktop.journal("desktop sleep").empty()) << "M alone is another binding";
}

} // namespace
} // namespace fw
