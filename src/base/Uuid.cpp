/*
 * Fills a Uuid's sixteen bytes from getrandom and stamps the version and variant bits, prints them
 * as upper-case hex in 8-4-4-4-12 groups, checks text against that exact form, and folds the bytes
 * into a size_t for std::hash.
 */
#include "base/Uuid.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/random.h>

namespace fw {

Uuid Uuid::random() {
    Uuid id;
    // Sixteen bytes come whole from getrandom once the kernel's pool is ready; it waits until then.
    ssize_t got = -1;
    // A signal that arrives before any bytes are copied makes getrandom fail with EINTR; the call
    // is then simply repeated.
    do {
        got = getrandom(id.bytes_.data(), id.bytes_.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(id.bytes_.size())) {
        throw std::runtime_error(std::string("no random source for a UUID: ") + std::strerror(errno));
    }
    // Keeps the low nibble and sets the high one to 4: a random 0xD7 becomes 0x47, so the third
    // group always starts with '4'.
    id.bytes_[6] = static_cast<std::uint8_t>((id.bytes_[6] & 0x0f) | 0x40); // version 4
    id.bytes_[8] = static_cast<std::uint8_t>((id.bytes_[8] & 0x3f) | 0x80); // RFC 4122 variant
    return id;
}

std::string Uuid::toString() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Dashes go before bytes 4, 6, 8 and 10, which puts them at characters 8, 13, 18 and 23,
        // the places isText checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 0x0f]);
    }
    return text;
}

bool Uuid::isText(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::size_t Uuid::hash() const {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, bytes_.data(), sizeof high);
    std::memcpy(&low, bytes_.data() + sizeof high, sizeof low);
    return std::hash<std::uint64_t>{}(high ^ (low * 0x9e3779b97f4a7c15ULL));
}

} // namespace fw
