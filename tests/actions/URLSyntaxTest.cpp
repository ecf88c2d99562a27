#include "actions/URLSyntax.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(URLSyntax, AcceptsTheGenericSyntaxOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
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

} // namespace
} // namespace fw
