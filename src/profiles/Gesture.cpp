#include "profiles/Gesture.h"

#include <algorithm>
#include <cctype>

namespace fw {

std::string displayName(Gesture gesture) {
    std::string direction(toString(gesture));
    std::transform(direction.begin(), direction.end(), direction.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "swipe " + direction;
}

} // namespace fw
