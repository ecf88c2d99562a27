#include "app/AppInfo.h"

#include <algorithm>
#include <fmt/format.h>
#include <string_view>

namespace fw {

namespace {

// The characters a URL query holds as they are.
bool allowedInQuery(unsigned char c) {
    static constexpr std::string_view others = "!$&'()*+,-./:;=?@_~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           others.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncodedQuery(const std::string& text) {
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        encoded += allowedInQuery(byte) ? std::string(1, c) : fmt::format("%{:02X}", byte);
    }
    return encoded;
}

// A plain address: something before and after one "@", nothing a link would have to escape. The build
// refuses any other, so this only guards against an empty one.
bool plainAddress(const std::string& address) {
    const auto at = address.find('@');
    return at != std::string::npos && at > 0 && at + 1 < address.size() &&
           address.find('@', at + 1) == std::string::npos && std::ranges::all_of(address, [](char c) {
               return allowedInQuery(static_cast<unsigned char>(c)) && c != '?' && c != '&' && c != '/';
           });
}

} // namespace

std::string AppInfo::version() {
    return FW_VERSION;
}

std::string AppInfo::supportAddress() {
    return FW_SUPPORT_ADDRESS;
}

std::string AppInfo::updateFeed() {
    return FW_UPDATE_FEED;
}

std::optional<std::string> AppInfo::feedbackURL() {
    static const std::optional<std::string> url = mailURL(supportAddress(), "Fernwright feedback");
    return url;
}

std::optional<std::string> AppInfo::mailURL(const std::string& address, const std::string& subject) {
    if (!plainAddress(address)) {
        return std::nullopt;
    }
    return "mailto:" + address + "?subject=" + percentEncodedQuery(subject);
}

} // namespace fw
