#pragma once

#include "platform/linux/dbus/DesktopEnvironment.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The environment of the programs the program starts (scripts, openers, the applications they open): the
// program's own as it is at the start, except the variables it set for its own use only, which are as the
// person had them, unset where the person had not set them. The program's Qt settings are such: on Wayland
// its windows go through Xwayland, and a Qt application a script starts must not follow it there.
class ChildEnvironment {
public:
    // The program's own environment, untouched.
    ChildEnvironment() = default;

    // Notes what the person has (variable) for each name the program is about to set for itself (settings,
    // as names and values).
    static ChildEnvironment keeping(const std::vector<std::pair<std::string, std::string>>& settings,
                                    const EnvironmentVariable& variable);

    // Whether the child's environment is the program's own.
    bool untouched() const { return personal_.empty(); }
    // The child's entries ("NAME=value"), made from the program's own: a list that ends with a null, such as
    // environ.
    std::vector<std::string> entries(const char* const* own) const;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> personal_;
};

} // namespace fw
