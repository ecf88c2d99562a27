#pragma once

#include "base/JsonError.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// A place in a text as a person counts it: lines and columns from 1, one column per code point, a line
// ending at LF, CR, CR LF, U+2028 or U+2029.
struct TextLocation {
    std::size_t line = 1;
    std::size_t column = 1;

    // The location of the byte at `offset` (the end of the text when offset is past it).
    static TextLocation of(std::string_view text, std::size_t offset);

    // "line 3, column 7"
    std::string describe() const;

    bool operator==(const TextLocation&) const = default;
};

// A reading failure in `text` at `offset`: "line 3, column 7: " + message.
JsonError textError(std::string_view text, std::size_t offset, std::string_view message);

} // namespace fw
