#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// Steps through UTF-8 text by characters (code points) without decoding it, so that a line megabytes long
// can be cut and counted in place. Invalid bytes count as characters of their own.
namespace fw::utf8 {

inline bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The byte at which the text's first `count` characters end.
inline std::size_t endOfCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t kept = 0; end < text.size() && kept < count; ++kept) {
        ++end;
        while (end < text.size() && continuesCharacter(text[end])) {
            ++end;
        }
    }
    return end;
}

inline std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !continuesCharacter(byte); }));
}

// The end of a piece of at most `most` bytes from `start` that stops at a character's start, unless a
// single character is longer than that.
inline std::size_t pieceEnd(std::string_view text, std::size_t start, std::size_t most) {
    const std::size_t limit = std::min(text.size(), start + most);
    std::size_t end = limit;
    while (end < text.size() && end > start && continuesCharacter(text[end])) {
        --end;
    }
    return end > start ? end : limit;
}

} // namespace fw::utf8
