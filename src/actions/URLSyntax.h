#pragma once

#include <string>
#include <string_view>

namespace fw {

// Whether the text is a URL by the generic syntax (RFC 3986): not empty, only the characters a URL may hold,
// and every "%" followed by two hexadecimal digits. A relative reference counts; a space, a non-ASCII
// character or a stray "%" does not.
bool isValidURL(std::string_view text);

// The text with every byte outside ASCII percent-encoded ("straße" becomes "stra%C3%9Fe"), as browsers
// write an address typed with letters of any language. The rest is left as it is.
std::string percentEncodingNonASCII(std::string_view text);

} // namespace fw
