/*
 * Searches the folders of $PATH, in order, for an executable regular file with the given name.
 */
#include "platform/linux/ProgramOnPath.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fw {

std::optional<std::filesystem::path> programOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        // An empty entry, as in "::" or a leading ':', gives a bare name, which resolves against
        // the current folder.
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / program;
        std::error_code error;
        // With the error_code overload, a folder that cannot be read counts as not having the
        // program instead of throwing.
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
    return std::nullopt;
}

} // namespace fw
