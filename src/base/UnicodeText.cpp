/*
 * Wraps ICU for the program's text: UTF-8 is turned into ICU strings and back around each
 * operation, for lower-casing, folding case and accents, splitting into user-perceived characters,
 * trimming, and ordering names by the user's locale. Several functions fall back to a simpler
 * result when ICU cannot supply its data, rather than failing.
 */
#include "base/UnicodeText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace fw {
namespace {

icu::StringPiece piece(std::string_view utf8) {
    return {utf8.data(), static_cast<int32_t>(utf8.size())};
}

icu::UnicodeString fromUtf8(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(piece(utf8));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::unique_ptr<icu::Collator> makeNameCollator() {
    icu::Locale locale = icu::Locale::getDefault();
    // The C and POSIX locales come to ICU as en_US_POSIX, whose order puts every capital letter before every
    // small one; there the root order sorts names as users expect.
    if (std::string_view(locale.getVariant()) == "POSIX") {
        locale = icu::Locale::getRoot();
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Secondary strength ignores case but not accents: "ABC" and "abc" compare equivalent, while
    // "ábc" and "abc" differ.
    collator->setStrength(icu::Collator::SECONDARY);
    return collator;
}

// Only the sign counts, so both the collator's result and string::compare map onto the same three
// orderings.
std::weak_ordering toOrdering(int comparison) {
    if (comparison < 0) {
        return std::weak_ordering::less;
    }
    return comparison > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

} // namespace

std::string lowercased(std::string_view utf8) {
    // The root locale's rules, so the result does not change with the user's language (no Turkish
    // dotless i).
    return toUtf8(fromUtf8(utf8).toLower(icu::Locale::getRoot()));
}

std::string foldedCaseAndDiacritics(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* compose = icu::Normalizer2::getNFCInstance(status);
    // Without normalization data only the case is folded and accents stay.
    if (U_FAILURE(status)) {
        return toUtf8(fromUtf8(utf8).foldCase());
    }
    // Accents are the non-spacing marks of the decomposed text; case folding may bring new ones ("İ").
    const icu::UnicodeString decomposed = decompose->normalize(fromUtf8(utf8).foldCase(), status);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) {
            bare.append(c);
        }
    }
    // The stripped text is folded and recomposed again; when that fails, the stripped text is
    // returned as it is.
    const icu::UnicodeString folded = compose->normalize(bare.foldCase(), status);
    return U_SUCCESS(status) ? toUtf8(folded) : toUtf8(bare);
}

bool isLetter(char32_t codePoint) {
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC);
}

bool isNumber(char32_t codePoint) {
    // Any numeric type counts: decimal digits, but also fractions and Roman numerals such as "Ⅻ".
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

char32_t firstCodePoint(std::string_view utf8) {
    int32_t offset = 0;
    // An empty text or a malformed first sequence leaves c negative, which becomes U+FFFD, the
    // replacement character.
    UChar32 c = -1;
    if (!utf8.empty()) {
        U8_NEXT(utf8.data(), offset, static_cast<int32_t>(utf8.size()), c);
    }
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::vector<std::string> graphemes(std::string_view utf8) {
    const icu::UnicodeString text = fromUtf8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<std::string> clusters;
    if (U_FAILURE(status)) {
        // Without break rules every code point stands alone.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            clusters.push_back(toUtf8(icu::UnicodeString(text.char32At(i))));
        }
        return clusters;
    }
    breaks->setText(text);
    // Each pair of neighbouring boundaries bounds one cluster: "e" with a combining acute gives
    // boundaries 0 and 2, one cluster of two code units; an empty text gives no cluster.
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next()) {
        clusters.push_back(toUtf8(text.tempSubStringBetween(start, end)));
    }
    return clusters;
}

std::size_t graphemeCount(std::string_view utf8) {
    return graphemes(utf8).size();
}

std::string shortenedText(std::string_view utf8, std::size_t limit) {
    const auto characters = graphemes(utf8);
    // Counts user-perceived characters, not bytes: with limit 3, "abcd" gives "abc…" and a text of
    // exactly three comes back unchanged.
    if (characters.size() <= limit) {
        return std::string(utf8);
    }
    std::string text;
    for (std::size_t i = 0; i < limit; ++i) {
        text += characters[i];
    }
    return text + "…";
}

std::string_view trimmedWhitespace(std::string_view utf8) {
    const char* text = utf8.data();
    const auto length = static_cast<int32_t>(utf8.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = -1;
        U8_NEXT(text, next, length, c);
        // A malformed byte ends the trim, so invalid input is kept rather than stripped.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c = -1;
        // U8_PREV steps back one code point without going below start, so the two scans cannot
        // cross.
        U8_PREV(text, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    // Collators are costly to make and not to be shared between threads while comparing.
    thread_local const std::unique_ptr<icu::Collator> collator = makeNameCollator();
    // A null collator, when ICU could not make one, falls through to the plain comparison below.
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = collator->compareUTF8(piece(a), piece(b), status);
        if (U_SUCCESS(status)) {
            return toOrdering(result);
        }
    }
    // Without collation data: the code-point order of the lower-cased names.
    return toOrdering(lowercased(a).compare(lowercased(b)));
}

} // namespace fw
