/*
 * Joins a folder and a name as text, with exactly one slash between them unless the name is
 * absolute.
 */
#include "base/JoinedPath.h"

namespace fw {

std::string joinedPath(const std::filesystem::path& folder, std::string_view name) {
    if (name.starts_with('/')) {
        return std::string(name);
    }
    std::string joined;
    joined.reserve(folder.native().size() + 1 + name.size());
    joined = folder.native();
    // Examples: "a" and "b" give "a/b"; "a/" and "b" give "a/b"; an empty folder and "b" give "b".
    if (!joined.empty() && !joined.ends_with('/')) {
        joined += '/';
    }
    joined += name;
    return joined;
}

} // namespace fw
