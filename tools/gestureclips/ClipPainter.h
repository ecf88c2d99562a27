#pragma once

#include "gestureclips/ClipStage.h"
#include "gestureclips/GestureMoment.h"

#include <QImage>

namespace fw {

// Draws one frame of a clip in the program's theme: the device's outline from above on the canvas colour,
// the fingertips as soft discs in the accent, what they do around them. Any thread.
QImage paintClipFrame(const ClipStage& stage, const GestureMoment& moment);

} // namespace fw
