#include "base/DecimalText.h"

#include <fmt/format.h>

namespace fw {

std::string decimalText(double value) {
    std::string text = fmt::format("{}", value);
    // A number with no point, exponent, inf or nan in its text is whole.
    if (text.find_first_of(".ein") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace fw
