#include "profiles/Gesture.h"

#include <algorithm>

namespace fw {

std::string displayName(Gesture gesture) {
    // The directions are ASCII: their capitals must not follow the user's locale, which the application
    // sets for the whole process (under a Turkish one, "i" would stay lower case).
    std::string direction(toString(gesture));
    std::transform(direction.begin(), direction.end(), direction.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return "swipe " + direction;
}

} // namespace fw
