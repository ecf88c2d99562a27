/*
 * Thin wrappers over ICU's UTF-8 macros for the JSON5 reader: one decodes a single code point, the
 * other appends one.
 */
#include "base/json5/Utf8.h"

#include <algorithm>
#include <unicode/utf8.h>

namespace fw {

Utf8Char decodeUtf8(const char* p, const char* end) {
    // No UTF-8 sequence is longer than four bytes.
    const auto available = static_cast<int32_t>(std::min<std::ptrdiff_t>(end - p, 4));
    int32_t length = 0;
    UChar32 code = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(p), length, available, code);
    // A negative code means invalid or truncated input, reported by an empty Utf8Char.
    if (code < 0) {
        return {};
    }
    return {static_cast<char32_t>(code), length};
}

void appendUtf8(std::string& out, char32_t code) {
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    // U8_APPEND_UNSAFE does no checking, so code must be a valid code point that is not a
    // surrogate.
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(code));
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

} // namespace fw
