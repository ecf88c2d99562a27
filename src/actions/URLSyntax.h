#pragma once

#include <string_view>

namespace fw {

// Whether the text is a URL by the generic syntax (RFC 3986): not empty, only the characters a URL may hold,
// and every "%" followed by two hexadecimal digits. A relative reference counts; a space, a non-ASCII
// character or a stray "%" does not.
bool isValidURL(std::string_view text);

} // namespace fw
