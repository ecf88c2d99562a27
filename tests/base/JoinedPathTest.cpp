/*
 * Checks that joinedPath gives, as a string, exactly what std::filesystem::path's operator/ gives,
 * across absolute, relative, empty, trailing-slash and non-ASCII inputs.
 */
#include "base/JoinedPath.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Joined as text, a path reads exactly as filesystem::path joins it.
TEST(JoinedPath, SpellsWhatFilesystemJoinSpells) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // An absolute name replaces the folder, "~" and ".." stay literal rather than being expanded
    // or collapsed, and an empty name leaves a trailing slash.
    const Case cases[] = {
        {"/home/a/profiles/p", "sequences/s.json", "/home/a/profiles/p/sequences/s.json"},
        {"/home/a/profiles/p/", "s.json", "/home/a/profiles/p/s.json"},
        {"/home/a/profiles/p", "/etc/s.json", "/etc/s.json"},
        {"/home/a/profiles/p", "~/s.json", "/home/a/profiles/p/~/s.json"},
        {"/home/a/profiles/p", "../shared/s.json", "/home/a/profiles/p/../shared/s.json"},
        {"/home/a/profiles/p", "", "/home/a/profiles/p/"},
        {"/", "s.json", "/s.json"},
        {"", "s.json", "s.json"},
        {"relative", "s.json", "relative/s.json"},
        {"/home/a/ünï cödé", "s p.json", "/home/a/ünï cödé/s p.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(joinedPath(c.folder, c.name), c.joined);
        // Checking against the library join as well as the table means a wrongly written table row
        // also fails.
        EXPECT_EQ(joinedPath(c.folder, c.name), (std::filesystem::path(c.folder) / c.name).string());
    }
}

} // namespace
} // namespace fw
