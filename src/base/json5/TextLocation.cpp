/*
 * Turns a byte offset into a line and column by scanning the text from its start; textError puts
 * that location in front of a reading error.
 */
#include "base/json5/TextLocation.h"

#include <algorithm>

namespace fw {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// U+2028 and U+2029 in UTF-8.
bool startsLineSeparator(std::string_view text, std::size_t i) {
    return text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9";
}

} // namespace

TextLocation TextLocation::of(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    TextLocation at;
    bool afterCarriageReturn = false;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = c == '\r';
        if (c == '\n' || c == '\r' || startsLineSeparator(text, i)) {
            ++at.line;
            at.column = 1;
        } else if (!isContinuation(c)) {
            ++at.column;
        }
    }
    return at;
}

std::string TextLocation::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

JsonError textError(std::string_view text, std::size_t offset, std::string_view message) {
    return JsonError(JsonPath(), TextLocation::of(text, offset).describe() + ": " + std::string(message));
}

} // namespace fw
