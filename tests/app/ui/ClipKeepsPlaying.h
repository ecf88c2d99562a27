#pragma once

#include "app/ui/OwnWindows.h"
#include "gestureclips/ClipStage.h"
#include "support/Eventually.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fw {

// How long a clip that has begun may go without a new frame before it counts as stopped: well over a hundred
// frames' time, which a loaded machine's decoder does not lag by, yet a few seconds of a test. Only the first
// frame, which waits for the player to start, may take as long as a process's start-up.
inline constexpr std::chrono::seconds clipStallPatience{5};

// Plays a swipe's clip in the program's windows, as the trigger card does, and expects it to keep playing:
// two seconds of frames at the clip's size. A clip stalled after its first frame shows one.
inline void expectAClipKeepsPlaying(OwnWindows& windows) {
    // The player is loaded with the first clip, which a loaded machine takes its time over.
    ASSERT_EQ(windows.command("clip " FW_GESTURE_CLIPS_DIR "/3finger_swipe_up.mp4", startupPatience),
              "clip playing");
    constexpr int twoSeconds = 2 * ClipStage::framesPerSecond;
    OwnWindows::ClipProgress progress;
    const auto advanced = [&] {
        const int before = progress.frames;
        progress = windows.clipProgress().value_or(progress);
        return progress.frames > before;
    };
    ASSERT_TRUE(eventually(advanced, startupPatience)) << "the clip showed no frame";
    while (progress.frames < twoSeconds) {
        ASSERT_TRUE(eventually(advanced, clipStallPatience))
            << "the clip stopped after " << progress.frames << " frame(s)";
    }
    EXPECT_EQ(progress.width, ClipStage::width);
    EXPECT_EQ(progress.height, ClipStage::height);
}

} // namespace fw
