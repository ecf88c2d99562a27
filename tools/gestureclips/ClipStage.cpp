#include "gestureclips/ClipStage.h"

namespace fw {

ClipStage ClipStage::of(DeviceKind device) {
    if (device == DeviceKind::magicMouse) {
        // A Magic Mouse is half as wide as it is long; its fingers rest on the front two thirds.
        const QRectF body(102, 6, 136, 220);
        return {.device = device,
                .body = body,
                .surface = QRectF(body.left() + 8, body.top() + 8, body.width() - 16, 132),
                .tipRadius = 9,
                .fingerSpacing = 20};
    }
    const QRectF body(50, 36, 240, 160);
    return {.device = device, .body = body, .surface = body, .tipRadius = 12, .fingerSpacing = 30};
}

} // namespace fw
