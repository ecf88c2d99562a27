/*
 * Checks text against the characters a URL may hold and percent-encodes bytes above ASCII.
 * Actions::openURL encodes first and validates after, so non-ASCII letters pass as %XX escapes.
 */
#include "actions/URLSyntax.h"

#include <cctype>
#include <fmt/format.h>

namespace fw {

namespace {

// The cast keeps bytes above 0x7F from reaching isxdigit as negative values.
bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Unreserved, general delimiters and sub-delimiters.
bool isURLCharacter(char c) {
    constexpr std::string_view punctuation = "-._~:/?#[]@!$&'()*+,;=";
    const auto byte = static_cast<unsigned char>(c);
    // The 0x80 test comes first, so isalnum never judges a non-ASCII byte, whatever the locale.
    return byte < 0x80 && (std::isalnum(byte) != 0 || punctuation.find(c) != std::string_view::npos);
}

} // namespace

bool isValidURL(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // For "ab%4" (size 4) at i = 2, 4 >= 4 rejects a "%" followed by fewer than two
            // characters.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
                return false;
            }
            // Skips past the two digits together with the loop's own ++i.
            i += 2;
        } else if (!isURLCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

std::string percentEncodingNonASCII(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            encoded.push_back(c);
        } else {
            // Each high byte becomes three characters, so a two-byte UTF-8 letter grows to six.
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

} // namespace fw
