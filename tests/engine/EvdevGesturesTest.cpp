/*
 * Checks that gestures recorded from evdev trackpads fire their bindings. The first test replays
 * each recording through EvdevFrameDecoder into the fake multitouch source, setting the manual
 * clock to each frame's recorded time, so recognition depends only on the recording. The second
 * builds the engine on the Linux device registry and multitouch source over a umockdev testbed,
 * mixed into the fake desktop, and waits across threads until the swipe maximizes the focused
 * window. Both tests share gestureProfile and focusedWindow, so every binding's action is
 * maximize.
 */
#include "engine/EngineRig.h"
#include "platform/linux/evdev/EvdevFrameDecoder.h"
#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "platform/linux/evdev/LinuxMultitouchSource.h"
#include "support/Eventually.h"
#include "support/MixedDesktop.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ::testing;
using fw::testing::TouchRecording;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";

// Each gesture in the recordings has one binding here; a recording that matched none would log
// only the registration line.
constexpr const char* gestureProfile = R"({"bindings":[
    {"trigger":{"type":"gesture","device":"trackpad","fingers":2,"direction":"left"},"action":{"type":"maximize"}},
    {"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"right"},"action":{"type":"maximize"}},
    {"trigger":{"type":"gesture","device":"trackpad","fingers":3,"direction":"up"},"action":{"type":"maximize"}},
    {"trigger":{"type":"tap","device":"trackpad","fingers":2},"action":{"type":"maximize"}},
    {"trigger":{"type":"pinch","device":"trackpad","fingers":2},"action":{"type":"maximize"}}
]})";

const Rect screen{{0, 0}, {1440, 900}};
// Maximize sets the window to this area, which the second test expects as the window's final
// frame.
const Rect usable{{0, 25}, {1440, 875}};

// A desktop with a focused window to act on.
template <class Rig> AXElement focusedWindow(Rig& rig) {
    rig.desktop.addDisplay({.bounds = screen, .usableArea = usable});
    const auto pid = rig.desktop.addApplication({.bundleId = "com.example.editor", .name = "Editor"});
    const AXElement window = rig.desktop.addWindow(pid, {.frame = {{100, 100}, {600, 400}}});
    rig.desktop.focus(window);
    return window;
}

// Recorded streams, decoded into contact frames and handed to the engine at their recorded times.
TEST(EvdevGesturesTest, RecordedStreamsFireTheirGestures) {
    struct Case {
        const char* recording;
        const char* fired;
    };
    const Case cases[] = {
        {"two-finger-swipe-left.touches", "Trackpad: 2-finger swipe LEFT → maximize window"},
        {"three-finger-swipe-right.touches", "Trackpad: 3-finger swipe RIGHT → maximize window"},
        {"two-finger-tap.touches", "Trackpad: 2-finger tap → maximize window"},
        {"pinch.touches", "Trackpad: 2-finger pinch → maximize window"},
        // The pad reports two positions for three fingers.
        {"semi-mt-three-finger-swipe-up.touches", "Trackpad: 3-finger swipe UP → maximize window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording);
        // A fresh rig per case, so no log line or recognizer state carries from one recording into
        // the next.
        fw::testing::EngineRig rig;
        focusedWindow(rig);
        // No registryID is given, so the registration line reads "unidentified (no matchKey)", as
        // the expectation below requires.
        const MultitouchDevice pad = rig.desktop.multitouchSource().add({.familyID = 128});
        rig.writeProfile("work", gestureProfile);
        rig.engine.start();

        const auto recording = TouchRecording::load(fixtures + c.recording);
        EvdevFrameDecoder decoder(recording.surface());
        const double start = rig.clock.now();
        for (const input_event& event : recording.events) {
            // A frame is taken only when feed returns true; other events are only fed to the
            // decoder.
            if (decoder.feed(event)) {
                // The decoder's timestamp is an offset from the clock at the start: a frame at
                // 0.25 sets the clock to start + 0.25.
                rig.clock.set(start + decoder.timestamp());
                const auto frame = decoder.frame();
                rig.desktop.multitouchSource().touch(pad, {frame.begin(), frame.end()});
            }
        }
        // Actions reach the main queue, which a ManualTiming rig runs only when asked.
        rig.mainQueue.runPending();
        EXPECT_EQ(rig.logged(),
                  (std::vector<std::string>{"Registered Trackpad: unidentified (no matchKey)", c.fired}));
    }
}

// The engine as the program builds it, on the fake desktop but with the trackpads udev and evdev give, their
// frames read on the source's own thread and timed by the steady clock.
struct TrackpadEngineRig : fw::testing::BasicActionsRig<fw::testing::ThreadTiming> {
    TrackpadEngineRig() {
        EventLog::rawTouches = false;
        Recognizer::setShared(&recognizer);
    }
    // The engine stops before the shared recognizer is cleared, so no frame finds it null.
    ~TrackpadEngineRig() {
        engine.stop(); // no frame reaches the recogniser after this
        Recognizer::setShared(nullptr);
    }
    TrackpadEngineRig(const TrackpadEngineRig&) = delete;
    TrackpadEngineRig& operator=(const TrackpadEngineRig&) = delete;

    // Waits until the activity log holds the line, at most ten seconds.
    bool waitForLine(const std::string& line) const {
        // The lines are read afresh on each try, since the trackpads' thread may still be writing
        // them.
        return eventually([&] {
            const auto lines = logged();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    ProfileStore store{folder / "config", systemLog, log};
    ConfigPaths paths{store, desktop.workspace()};
    ActionBridge bridge{actions, appSwitcher, hud, desktop.eventPoster()};
    LinuxDeviceRegistry registry;
    Recognizer recognizer{clock, mainQueue, log, bridge, registry};
    LinuxMultitouchSource trackpads{log};
    // Only the multitouch source and device registry are the Linux ones; everything else comes
    // from the fake desktop.
    MixedDesktop platform{desktop, {.multitouchSource = &trackpads, .deviceRegistry = &registry}};
    std::ostringstream out;
    std::ostringstream err;
    // Built on the mixed platform rather than on the desktop, so the engine registers the udev
    // trackpads.
    Engine engine{{platform, store, paths, recognizer, actions, appSwitcher, bridge, eventTapLoop, repeatLoop,
                   clock, log, trace, out, err}};
};

TEST(EvdevGesturesTest, ASwipeOnARealTrackpadMovesTheWindow) {
    FW_INSIDE_UMOCKDEV();
    fw::testing::UmockdevTestbed bed;
    const auto swipe = TouchRecording::load(fixtures + "three-finger-swipe-right.touches");
    bed.addFromFile(fixtures + "touchpad.umockdev");
    // The recording supplies both the ioctl answers and the event stream for this one node.
    bed.ioctls("/dev/input/event7", swipe.ioctls("/dev/input/event7"));
    bed.events("/dev/input/event7", swipe.evemu());

    TrackpadEngineRig rig;
    const AXElement window = focusedWindow(rig);
    rig.folder.put("config/profiles/work/profile.json", gestureProfile);
    rig.engine.start();

    ASSERT_TRUE(rig.waitForLine("Trackpad: 3-finger swipe RIGHT → maximize window"));
    // The line is written on the trackpads' thread before the action reaches the main queue.
    eventually([&] {
        // The main queue is run on each poll because the action may arrive after the log line.
        rig.mainQueue.runPending();
        return rig.desktop.frame(window) == usable;
    });
    EXPECT_EQ(rig.desktop.frame(window), usable);
    // The name and serial come from the umockdev fixture, read through the Linux registry.
    EXPECT_EQ(rig.logged().front(), "Registered Trackpad: Fixture Touchpad (s:FXT-0042)");
}

} // namespace
} // namespace fw
