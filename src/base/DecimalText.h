#pragma once

#include <string>

namespace fw {

// The shortest text that reads back as the same number, with ".0" added to whole numbers: "0.0", "0.25",
// "1440.0", "1e+16". The form of the numbers in console traces and printed times.
std::string decimalText(double value);

} // namespace fw
