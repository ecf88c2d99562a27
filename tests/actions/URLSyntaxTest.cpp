/*
 * Tests isValidURL, which accepts only text fitting generic URI syntax (relative references
 * included), and percentEncodingNonASCII, which escapes each byte outside ASCII and keeps every
 * other character.
 */
#include "actions/URLSyntax.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(URLSyntax, AcceptsTheGenericSyntaxOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Spaces, raw non-ASCII, a "%" without two hex digits after it, quotes and angle brackets are
    // rejected.
    const Case cases[] = {
        {"https://example.com/a?b=c#d", true},
        {"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility", true},
        {"file:///tmp/a%20b", true},
        {"example.com", true}, // a relative reference
        {"[::1]", true},
        {"", false},
        {"https://exa mple.com", false},
        {"https://example.com/ä", false},
        {"100%", false},
        {"%4", false},
        {"%zz", false},
        {"a\"b", false},
        {"a<b>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isValidURL(c.text), c.valid);
    }
}

TEST(URLSyntax, BytesOutsideASCIIArePercentEncodedAndTheRestIsKept) {
    EXPECT_EQ(percentEncodingNonASCII("https://de.wikipedia.org/wiki/Stra\u00dfe?q=\u00e4%20b"),
              "https://de.wikipedia.org/wiki/Stra%C3%9Fe?q=%C3%A4%20b");
    // A four-byte UTF-8 character becomes four escapes.
    EXPECT_EQ(percentEncodingNonASCII("https://example.com/\U0001F600"), "https://example.com/%F0%9F%98%80");
    // Only non-ASCII bytes are escaped, so a space stays and the text stays invalid.
    EXPECT_EQ(percentEncodingNonASCII("a b"), "a b"); // what is not a letter outside ASCII stays invalid
    EXPECT_EQ(percentEncodingNonASCII(""), "");
}

} // namespace
} // namespace fw
