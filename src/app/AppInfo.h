#pragma once

#include <string>

namespace fw {

// What the program says about itself.
class AppInfo {
public:
    // The version this build was made as ("0.1.0").
    static std::string version();
};

} // namespace fw
