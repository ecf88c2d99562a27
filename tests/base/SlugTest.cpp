/*
 * Checks slugify, which lowercases text, keeps letters, numbers and combining marks of any script,
 * and turns each run of other characters into one hyphen with none at either end. It also checks
 * uniqueSlug, which picks an id not already in the taken set.
 */
#include "base/Slug.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Slug, KeepsLettersAndNumbersOfEveryScript) {
    struct Case {
        const char* name;
        const char* slug;
    };
    const Case cases[] = {
        {"My Work!", "my-work"},
        {"Wide Left & Right!", "wide-left-right"},
        {"a--b", "a-b"},
        {"  -- Leading and trailing --  ", "leading-and-trailing"},
        {"Café Noir", "café-noir"},
        {"Cafe\u0301 Noir", "cafe\u0301-noir"}, // a decomposed accent stays with its letter
        {"Привет, мир", "привет-мир"},
        {"日本語のグリッド", "日本語のグリッド"},
        {"½ and Ⅻ", "½-and-ⅻ"},
        {"İ", "i̇"},
        {"snake_case.json", "snake-case-json"},
        {"🚀 Launch 🚀", "launch"},
        {"2 × 3", "2-3"},
        {"???", ""},
        {"  - -  ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(slugify(c.name), c.slug);
    }
}

// uniqueSlug falls back to profile when the slug is empty, and appends -2, -3 and so on, taking
// the lowest free suffix. With work and work-3 taken it returns work-2, and Work 2 becomes
// work-2-2 rather than work-3.
TEST(Slug, ProfileIdsFallBackAndCount) {
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* id;
    };
    const Case cases[] = {
        {"Work", {}, "work"},
        {"Work", {"work"}, "work-2"},
        {"Work", {"work", "work-2"}, "work-3"},
        {"Work", {"work-2"}, "work"},
        {"Work", {"work", "work-3"}, "work-2"},
        {"  -- ", {}, "profile"},
        {"!!!", {"profile"}, "profile-2"},
        {"Work 2", {"work-2"}, "work-2-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uniqueSlug(c.name, c.taken), c.id);
    }
}

} // namespace
} // namespace fw
