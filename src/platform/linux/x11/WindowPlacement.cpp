#include "platform/linux/x11/WindowPlacement.h"

namespace fw {

Rect WindowPlacement::frame() const {
    return {client.minX() - decoration.left + shadow.left, client.minY() - decoration.top + shadow.top,
            client.width() + decoration.left + decoration.right - shadow.left - shadow.right,
            client.height() + decoration.top + decoration.bottom - shadow.top - shadow.bottom};
}

} // namespace fw
