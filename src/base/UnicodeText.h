#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Unicode rules for the program's UTF-8 text (std::string everywhere). Invalid UTF-8 counts as U+FFFD.
namespace fw {

// Full Unicode lower-casing, the same in every locale: "ÀB" → "àb", "ẞ" → "ß", "İ" → "i̇".
std::string lowercased(std::string_view utf8);

// A letter of any script, by the Alphabetic property: "a", "é", "Ж", "日", and letter-like numerals ("Ⅻ").
bool isLetter(char32_t codePoint);

// Any code point with a numeric value: "7", "٣", "½", "Ⅻ".
bool isNumber(char32_t codePoint);

// The first code point of the text; U+FFFD for empty or invalid text.
char32_t firstCodePoint(std::string_view utf8);

// The text with letter case and accents folded away, the same in every locale, so that titles differing only
// in those compare equal: "Éxport" and "export", "Straße" and "STRASSE".
std::string foldedCaseAndDiacritics(std::string_view utf8);

// The user-perceived characters (extended grapheme clusters) of the text, in order: "e" with a combining
// accent, a flag, a family emoji are one each.
std::vector<std::string> graphemes(std::string_view utf8);
std::size_t graphemeCount(std::string_view utf8);

// The text cut after its first `limit` user-perceived characters, with "…" in place of the rest; unchanged
// when it has no more than that. An accent or a flag is never split.
std::string shortenedText(std::string_view utf8, std::size_t limit);

// The text without white space and line breaks at either end (the White_Space property: tabs, line and
// paragraph separators, no-break and ideographic spaces included).
std::string_view trimmedWhitespace(std::string_view utf8);

// The order in which users expect names sorted: by the rules of their language, ignoring case but not
// accents. Safe from any thread.
std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

} // namespace fw
