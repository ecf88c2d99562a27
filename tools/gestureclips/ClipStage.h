#pragma once

#include "profiles/DeviceKind.h"

#include <QPointF>
#include <QRectF>

namespace fw {

// The picture a clip is drawn on: the device seen from above, centred in a frame of the trigger card's
// largest video slot (160:109), and where on it the touch surface lies.
struct ClipStage {
    static constexpr int width = 340, height = 232;
    static constexpr int framesPerSecond = 30;

    DeviceKind device = DeviceKind::trackpad;
    QRectF body;              // the device's outline
    QRectF surface;           // where fingers count: (0, 0) its bottom left, (1, 1) its top right
    double tipRadius = 0;     // a fingertip's disc
    double fingerSpacing = 0; // between neighbouring fingertips of a relaxed hand

    static ClipStage of(DeviceKind device);

    // A point of the surface in the recogniser's units (x to the right, y towards the top edge) in pixels.
    QPointF pixel(double x, double y) const {
        return {surface.left() + x * surface.width(), surface.bottom() - y * surface.height()};
    }
    QPointF centre() const { return pixel(0.5, 0.5); }
};

} // namespace fw
