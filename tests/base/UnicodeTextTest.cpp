/*
 * Checks the Unicode text helpers: full lowercase mapping, letter and number classes, trimming of
 * Unicode white space, and splitting into user-perceived characters. It also covers decoding the
 * first code point, case-insensitive sorting, folding of case and accents, and shortening to a
 * count of user-perceived characters. Each table pairs an input with its expected result and names
 * the input when a case fails.
 */
#include "base/UnicodeText.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace fw {
namespace {

using testing::ElementsAre;

TEST(UnicodeText, LowerCasesByTheFullMappingInAnyLocale) {
    struct Case {
        const char* text;
        const char* lower;
    };
    // İ lowercases to two code points, i plus a combining dot, so lowercased can change the length
    // of the text.
    const Case cases[] = {
        {"My Work", "my work"},
        {"ÀÉÎÕÜ", "àéîõü"},
        {"ΟΔΟΣ", "οδος"},         // the final sigma takes its final form
        {"İstanbul", "i̇stanbul"}, // dotted capital I keeps its dot as a combining mark
        {"ẞ", "ß"},
        {"ＡＢＣ", "ａｂｃ"},
        {"ПРИВЕТ", "привет"},
        {"Ⅻ", "ⅻ"},
        {"日本", "日本"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lowercased(c.text), c.lower);
    }
}

TEST(UnicodeText, TellsLettersAndNumbersOfEveryScript) {
    struct Case {
        char32_t codePoint;
        bool letter;
        bool number;
    };
    // Ⅻ counts as both a letter and a number. The combining accent, the emoji and the underscore
    // are neither, which matches slugify turning an underscore into a hyphen.
    const Case cases[] = {
        {U'a', true, false},       {U'é', true, false},  {U'Ж', true, false},  {U'日', true, false},
        {U'ᚨ', true, false},       {U'7', false, true},  {U'٣', false, true},  {U'½', false, true},
        {U'Ⅻ', true, true},        {U'-', false, false}, {U' ', false, false}, {U'!', false, false},
        {U'\u0301', false, false}, {U'🚀', false, false}, {U'_', false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(isLetter(c.codePoint), c.letter);
        EXPECT_EQ(isNumber(c.codePoint), c.number);
    }
}

TEST(UnicodeText, TrimsWhiteSpaceAndLineBreaksAtBothEnds) {
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // No-break, ideographic and narrow no-break spaces and the line and paragraph separators all
    // count as white space at the ends. The zero-width space does not.
    const Case cases[] = {
        {"  File ", "File"},
        {"\t\r\n Save As…\n", "Save As…"},
        {"\u00a0\u3000\u2028Zoom In\u2029\u202f", "Zoom In"},
        {"Zoom\u00a0 In", "Zoom\u00a0 In"}, // inside the text nothing changes
        {" \n\t ", ""},
        {"", ""},
        {"\u200bX", "\u200bX"}, // a zero-width space is not white space
        {" \xff ", "\xff"},     // invalid bytes stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimmedWhitespace(c.text), c.trimmed);
    }
}

TEST(UnicodeText, SplitsUserPerceivedCharacters) {
    EXPECT_THAT(graphemes("ae\u0301🇩🇪"), ElementsAre("a", "e\u0301", "🇩🇪"));
    struct Case {
        const char* text;
        std::size_t count;
    };
    // A CR LF pair is one user-perceived character, so a, CR LF and b count 3. A lone invalid byte
    // still counts as one.
    const Case cases[] = {
        {"", 0},       {"abc", 3},    {"e\u0301", 1}, {"👨‍👩‍👧", 1},
        {"日本語", 3}, {"a\r\nb", 3}, {"\xff", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(graphemeCount(c.text), c.count);
    }
}

TEST(UnicodeText, FirstCodePoint) {
    EXPECT_EQ(firstCodePoint("é!"), U'é');
    EXPECT_EQ(firstCodePoint("🚀"), U'🚀');
    // An empty string and a truncated multi-byte sequence both yield the replacement character.
    EXPECT_EQ(firstCodePoint(""), U'\uFFFD');
    EXPECT_EQ(firstCodePoint("\xc3"), U'\uFFFD');
}

TEST(UnicodeText, SortsNamesIgnoringCase) {
    std::vector<std::string> names{"gamma", "Beta", "alpha", "Alpha", "beta", "Émile", "zeta"};
    // stable_sort keeps equivalent names in input order, so alpha stays before Alpha and Beta
    // before beta. The comparison ignores case but not accents, as resume and résumé show.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return localizedCaseInsensitiveCompare(a, b) < 0; });
    EXPECT_THAT(names, ElementsAre("alpha", "Alpha", "Beta", "beta", "Émile", "gamma", "zeta"));
    EXPECT_EQ(localizedCaseInsensitiveCompare("WORK", "work"), std::weak_ordering::equivalent);
    EXPECT_NE(localizedCaseInsensitiveCompare("resume", "résumé"), std::weak_ordering::equivalent);
}

TEST(UnicodeText, FoldsCaseAndAccentsAway) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Éxport", "export", true},  {"RÉSUMÉ", "resume", true},
        {"e\u0301", "é", true}, // decomposed and composed accents alike
        {"Straße", "STRASSE", true}, {"Ångström", "angstrom", true},
        {"Zoom", "Zoom…", false}, // only case and accents fold
        {"日本", "日本", true},      {"a", "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(foldedCaseAndDiacritics(c.a) == foldedCaseAndDiacritics(c.b), c.equal);
    }
    // Folding removes case and accents and expands ß to ss, but keeps other characters such as the
    // ellipsis.
    EXPECT_EQ(foldedCaseAndDiacritics("Éxport…"), "export…");
}

TEST(UnicodeTextTest, ShortenedTextCutsAfterTheLimitOfUserPerceivedCharacters) {
    const std::string forty(40, 'a');
    EXPECT_EQ(shortenedText(forty, 40), forty);
    EXPECT_EQ(shortenedText(forty + "b", 40), forty + "…");
    // A flag and an accented letter made of two code points each count as one character.
    std::string flags;
    for (int i = 0; i < 40; ++i) {
        flags += "🇫🇷";
    }
    // Forty flags are eighty code points but only forty user-perceived characters, so they fit a
    // limit of 40 unchanged.
    EXPECT_EQ(shortenedText(flags, 40), flags);
    EXPECT_EQ(shortenedText(flags + "e\u0301", 40), flags + "…");
}

} // namespace
} // namespace fw
