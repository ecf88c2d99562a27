/*
 * Turns the program's button number into its display name.
 */
#include "platform/MouseButtonName.h"

namespace fw {

std::string mouseButtonName(std::int64_t button) {
    switch (button) {
    case 0:
        return "Left button";
    case 1:
        return "Right button";
    case 2:
        return "Middle button";
    default:
        // Any other number, negative ones included, is printed as it stands: 4 gives "Button 4".
        return "Button " + std::to_string(button);
    }
}

} // namespace fw
