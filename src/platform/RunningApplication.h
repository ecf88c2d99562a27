#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// A process id as the operating system hands it out (signed 32-bit).
using ProcessId = std::int32_t;

// One running application as the workspace reports it.
struct RunningApplication {
    ProcessId pid = 0;
    std::string bundleId{};
    std::optional<std::string> name{}; // the localized name, when the application has one

    bool operator==(const RunningApplication&) const = default;
};

} // namespace fw
