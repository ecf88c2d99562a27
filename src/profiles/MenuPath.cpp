/*
 * Splits a menu path into trimmed, non-empty titles at each literal separator.
 */
#include "profiles/MenuPath.h"

#include "base/UnicodeText.h"

#include <algorithm>

namespace fw {

std::vector<std::string> menuPathSegments(std::string_view path, std::string_view separator) {
    if (separator.empty()) {
        separator = ">";
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    // With "<=", the piece after the last separator is still read. "File > Save" gives "File",
    // then "Save", and start then passes the end.
    while (start <= path.size()) {
        const auto end = std::min(path.find(separator, start), path.size());
        const auto piece = trimmedWhitespace(path.substr(start, end - start));
        if (!piece.empty()) {
            segments.emplace_back(piece);
        }
        start = end + separator.size();
    }
    return segments;
}

} // namespace fw
