#include "actions/RectText.h"

#include <fmt/format.h>

namespace fw {

namespace {

// The shortest text that reads back as the same number, with ".0" added to whole numbers.
std::string numberText(double value) {
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".ein") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

std::string rectText(const Rect& rect) {
    return fmt::format("({}, {}, {}, {})", numberText(rect.minX()), numberText(rect.minY()),
                       numberText(rect.width()), numberText(rect.height()));
}

} // namespace fw
