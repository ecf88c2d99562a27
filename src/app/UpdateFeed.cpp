#include "app/UpdateFeed.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace fw {

namespace {

std::vector<std::string_view> parts(std::string_view version) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        out.push_back(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return out;
        }
        start = dot + 1;
    }
}

bool isNumber(std::string_view part) {
    return !part.empty() && std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers of any length, compared without converting them.
int compareNumbers(std::string_view a, std::string_view b) {
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool isDotted(const std::vector<std::string_view>& version) {
    return std::ranges::all_of(version, isNumber);
}

UpdateFeedItem readItem(QXmlStreamReader& xml) {
    UpdateFeedItem item;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"version") {
            item.version = xml.readElementText().trimmed().toStdString();
        } else if (name == u"displayVersion") {
            item.displayVersion = xml.readElementText().trimmed().toStdString();
        } else if (name == u"link") {
            item.releasePage = xml.readElementText().trimmed().toStdString();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (item.displayVersion.empty()) {
        item.displayVersion = item.version;
    }
    return item;
}

// Qt words what its reader found wrong as a sentence of its own ("Opening and ending tag mismatch."); the
// reason it gives goes on after a colon, with the line it found it on.
std::string readerFault(const QXmlStreamReader& xml) {
    std::string fault = xml.errorString().toStdString();
    while (!fault.empty() && fault.back() == '.') {
        fault.pop_back();
    }
    if (fault.size() > 1 && std::isupper(static_cast<unsigned char>(fault[0])) &&
        std::islower(static_cast<unsigned char>(fault[1]))) {
        fault[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(fault[0])));
    }
    return fmt::format("{} on line {}", fault, xml.lineNumber());
}

} // namespace

tl::expected<std::vector<UpdateFeedItem>, std::string> UpdateFeed::parse(const QByteArray& document) {
    QXmlStreamReader xml(document);
    std::vector<UpdateFeedItem> items;
    if (!xml.readNextStartElement() || xml.name() != u"rss") {
        return tl::unexpected(xml.hasError() ? readerFault(xml)
                                             : std::string("the document is not an RSS feed"));
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != u"channel") {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != u"item") {
                xml.skipCurrentElement();
                continue;
            }
            UpdateFeedItem item = readItem(xml);
            if (!compareVersions(item.version, item.version)) {
                return tl::unexpected(
                    fmt::format("item {} has no version in dotted numbers", items.size() + 1));
            }
            items.push_back(std::move(item));
        }
    }
    // Also reads to the end, where a broken document shows.
    while (!xml.atEnd()) {
        xml.readNext();
    }
    if (xml.hasError()) {
        return tl::unexpected(readerFault(xml));
    }
    return items;
}

std::optional<int> UpdateFeed::compareVersions(std::string_view a, std::string_view b) {
    const auto left = parts(a);
    const auto right = parts(b);
    if (!isDotted(left) || !isDotted(right)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::string_view l = i < left.size() ? left[i] : "0";
        const std::string_view r = i < right.size() ? right[i] : "0";
        if (const int order = compareNumbers(l, r); order != 0) {
            return order;
        }
    }
    return 0;
}

std::optional<UpdateFeedItem> UpdateFeed::newest(const std::vector<UpdateFeedItem>& items,
                                                 std::string_view current) {
    std::optional<UpdateFeedItem> best;
    for (const UpdateFeedItem& item : items) {
        const std::string_view floor = best ? std::string_view(best->version) : current;
        if (compareVersions(item.version, floor).value_or(0) > 0) {
            best = item;
        }
    }
    return best;
}

} // namespace fw
