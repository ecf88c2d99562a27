/*
 * Formats the rectangle's origin and size as four numbers in parentheses, each written by
 * decimalText.
 */
#include "actions/RectText.h"

#include "base/DecimalText.h"

#include <fmt/format.h>

namespace fw {

std::string rectText(const Rect& rect) {
    return fmt::format("({}, {}, {}, {})", decimalText(rect.minX()), decimalText(rect.minY()),
                       decimalText(rect.width()), decimalText(rect.height()));
}

} // namespace fw
