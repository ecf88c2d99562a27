#include "profiles/MenuPath.h"

namespace fw {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::vector<std::string> menuPathSegments(std::string_view path, std::string_view separator) {
    if (separator.empty()) {
        separator = ">";
    }
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find(separator, start), path.size());
        const auto piece = trimmed(path.substr(start, end - start));
        if (!piece.empty()) {
            segments.emplace_back(piece);
        }
        start = end + separator.size();
    }
    return segments;
}

} // namespace fw
