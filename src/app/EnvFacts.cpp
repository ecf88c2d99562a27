/*
 * Builds the one-line installation description: formatEnvFacts fills it from any path, version and
 * quarantine flag, and envFacts feeds it this process's executable path, read once through
 * /proc/self/exe. For example, "/Applications/x" gives inApplications=true.
 */
#include "app/EnvFacts.h"

#include "app/AppInfo.h"

#include <filesystem>
#include <fmt/format.h>
#include <system_error>

namespace fw {

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

std::string executablePath() {
    std::error_code unknown;
    // The error_code overload does not throw; an unreadable link gives an empty path, so both
    // location flags read false and the line ends in "path=".
    const auto path = std::filesystem::read_symlink("/proc/self/exe", unknown);
    return unknown ? std::string() : path.string();
}

} // namespace

std::string formatEnvFacts(const std::string& path, const std::optional<std::string>& version,
                           bool quarantined) {
    return fmt::format("v={} inApplications={} translocated={} quarantined={} path={}", version.value_or("?"),
                       flag(path.starts_with("/Applications/")),
                       flag(path.find("/AppTranslocation/") != std::string::npos), flag(quarantined), path);
}

const std::string& envFacts() {
    // A function-local static is built once even when several threads call first.
    static const std::string facts = formatEnvFacts(executablePath(), AppInfo::version(), false);
    return facts;
}

} // namespace fw
