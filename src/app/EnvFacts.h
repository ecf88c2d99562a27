#pragma once

#include <optional>
#include <string>

namespace fw {

// The one-line description of the installation that every Accessibility diagnostic line carries:
// "v=<version> inApplications=<bool> translocated=<bool> quarantined=<bool> path=<path>". The path comes last
// and verbatim, blanks and all. A missing version reads "?".
std::string formatEnvFacts(const std::string& path, const std::optional<std::string>& version,
                           bool quarantined);

// The line for this process: the program's own path and version, never quarantined (this system keeps no
// quarantine mark). Computed on first use, from any thread, and kept for the life of the process.
const std::string& envFacts();

} // namespace fw
