#pragma once

#include "app/ui/OwnWindows.h"
#include "gestureclips/ClipStage.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

namespace fw {

// Plays a swipe's clip in the program's windows, as the trigger card does, and expects it to keep playing:
// two seconds of frames at the clip's size. A clip stalled after its first frame shows one.
inline void expectAClipKeepsPlaying(OwnWindows& windows) {
    ASSERT_EQ(windows.command("clip " FW_GESTURE_CLIPS_DIR "/3finger_swipe_up.mp4"), "clip playing");
    constexpr int twoSeconds = 2 * ClipStage::framesPerSecond;
    OwnWindows::ClipProgress progress;
    EXPECT_TRUE(eventually(
        [&] {
            progress = windows.clipProgress().value_or(progress);
            return progress.frames >= twoSeconds;
        },
        startupPatience))
        << "the clip stopped after " << progress.frames << " frame(s)";
    EXPECT_EQ(progress.width, ClipStage::width);
    EXPECT_EQ(progress.height, ClipStage::height);
}

} // namespace fw
