/*
 * Checks expandingTilde. A leading ~ or ~user becomes that home folder, and anything else is
 * returned unchanged.
 */
#include "base/HomeFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(HomeFolder, ExpandsALeadingTildeOnly) {
    const auto home = homeFolder();
    ASSERT_TRUE(home.has_value());
    struct Case {
        std::string path;
        std::string expanded;
    };
    const Case cases[] = {
        {"~", home->string()},
        {"~/bin/x.sh", home->string() + "/bin/x.sh"},
        {"~root/x", "/root/x"}, // another user's home, from the user database
        {"~root", "/root"},
        {"~no-such-user-here/x", "~no-such-user-here/x"},
        {"/x.sh", "/x.sh"},
        {"scripts/~/x", "scripts/~/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(expandingTilde(c.path), c.expanded);
    }
}

} // namespace
} // namespace fw
