#pragma once

#include <string>

namespace fw {

// One code point read from UTF-8 text; length 0 when the bytes are not well-formed UTF-8 (overlong forms,
// surrogates, values past U+10FFFF and cut-off sequences all count as malformed).
struct Utf8Char {
    char32_t code = 0;
    int length = 0;
};

// Reads the code point starting at `p`, looking no further than `end`.
Utf8Char decodeUtf8(const char* p, const char* end);

// Appends `code` (a Unicode scalar value) as UTF-8.
void appendUtf8(std::string& out, char32_t code);

} // namespace fw
