/*
 * Checks menuPathSegments, which splits a menu path at a literal separator, or at ">" when the
 * separator is empty. It trims each piece and drops any piece left blank.
 */
#include "profiles/MenuPath.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(MenuPath, SplitsAtTheLiteralSeparatorAndDropsBlankPieces) {
    using Segments = std::vector<std::string>;
    struct Case {
        const char* path;
        const char* separator;
        Segments segments;
    };
    // Trimming also removes non-ASCII spaces and line breaks. Only the given separator splits, so
    // with "::" the ">" in "Zoom > In" stays inside its piece.
    const Case cases[] = {
        {"File > Export…", "", {"File", "Export…"}},
        {" > > ", "", {}},
        {"", "", {}},
        {">File>>Save>", "", {"File", "Save"}},
        {"\tEdit\n>\r\n Find  > Find Next ", "", {"Edit", "Find", "Find Next"}},
        {"View::Zoom > In", "::", {"View", "Zoom > In"}},
        {"a.b.c", ".", {"a", "b", "c"}}, // a separator is text, never a pattern
        {"a:::b", "::", {"a", ":b"}},    // matched left to right as a whole
        {"Window", "->", {"Window"}},
        {"\u00a0Format\u2028>\u3000Font ", "", {"Format", "Font"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.separator);
        EXPECT_EQ(menuPathSegments(c.path, c.separator), c.segments);
    }
}

} // namespace
} // namespace fw
