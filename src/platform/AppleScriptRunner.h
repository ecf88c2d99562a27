#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// A script compiled inside the program, named by its handle.
struct CompiledScript {
    std::uint64_t id = 0;
    bool operator==(const CompiledScript&) const = default;
};

// Why a script failed: the system's brief message when it gave one, and the whole error information as text.
struct AppleScriptError {
    std::optional<std::string> briefMessage;
    std::string description;
    bool operator==(const AppleScriptError&) const = default;
};

// Runs AppleScript inside the program: the built-in scripts of the system commands. (The user's own scripts
// run in a separate process.)
class AppleScriptRunner {
public:
    virtual ~AppleScriptRunner() = default;
    // Any thread. Makes the script and compiles it at once; a compile error is kept for the run to report.
    // Nothing when the script cannot be made at all.
    virtual std::optional<CompiledScript> compile(const std::string& source) = 0;
    // Main thread. Nothing when the script ran without error.
    virtual std::optional<AppleScriptError> execute(const CompiledScript& script) = 0;
};

} // namespace fw
