#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

class QByteArray;

namespace fw {

// One release the update feed announces.
struct UpdateFeedItem {
    std::string version;        // dotted numbers ("1.10.2"), compared with the program's version
    std::string displayVersion; // what the user reads; the version when the item gives none
    std::string releasePage;    // the item's link; may be empty
    bool operator==(const UpdateFeedItem&) const = default;
};

// The update feed: an RSS 2.0 document whose items each carry a <version> and optionally a <displayVersion>
// (in any namespace) beside the usual <link> to the release page.
namespace UpdateFeed {

// The items in document order; the error says what is wrong with the document.
tl::expected<std::vector<UpdateFeedItem>, std::string> parse(const QByteArray& document);

// Compares dotted numbers part by part, missing parts counting as zero ("1.2" equals "1.2.0", "1.10" is
// newer than "1.9"): negative, zero or positive; nothing when either is not dotted numbers.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// The newest item newer than current; nothing when none is.
std::optional<UpdateFeedItem> newest(const std::vector<UpdateFeedItem>& items, std::string_view current);

} // namespace UpdateFeed
} // namespace fw
