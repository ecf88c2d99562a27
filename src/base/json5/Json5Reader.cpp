/*
 * Parses JSON5 text by recursive descent over one shared cursor, p_, that walks from begin_ to
 * end_. read skips leading space, asks value for one value, skips trailing space and demands the
 * end. value dispatches on the first character to object, array, string, keyword or number, and
 * each of these leaves p_ just past what it consumed, so the next step starts where it stopped.
 * Every error goes through fail, which throws a Failure holding a pointer into the text; read
 * alone catches it and turns the pointer into an offset, then a line and column. Nesting depth is
 * passed down and checked when a bracket opens.
 */
#include "base/json5/Json5Reader.h"

#include "base/json5/TextLocation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fmt/format.h>
#include <limits>
#include <optional>
#include <string>
#include <unicode/uchar.h>

namespace fw {

namespace {

// Thrown inside the reader only; read() turns it into a JsonError.
struct Failure {
    // A place inside the text being read; read subtracts begin_ from it to get the byte offset of
    // the error.
    const char* at;
    std::string message;
};

unsigned char byteAt(const char* p) {
    return static_cast<unsigned char>(*p);
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hexValue(unsigned char c) {
    // Meant for hex digits only: OR-ing 0x20 lower-cases an ASCII letter, so 'B' (0x42) becomes
    // 'b' (0x62) and gives 11.
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool isAsciiIdentifierStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isAsciiIdentifierPart(unsigned char c) {
    return isAsciiIdentifierStart(c) || isDigit(c);
}

bool isLineSeparator(char32_t c) {
    return c == 0x2028 || c == 0x2029;
}

// White space beyond ASCII: no-break space, the line and paragraph separators, the byte-order mark and
// every other space separator (Zs).
bool isWideSpace(char32_t c) {
    return c == 0xFEFF || isLineSeparator(c) || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// ECMAScript 5.1 IdentifierStart and IdentifierPart, for code points outside ASCII.
bool isIdentifierStart(char32_t c) {
    if (c < 0x80) {
        return isAsciiIdentifierStart(static_cast<unsigned char>(c));
    }
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_NL_MASK)) != 0;
}

bool isIdentifierPart(char32_t c) {
    if (c < 0x80) {
        return isAsciiIdentifierPart(static_cast<unsigned char>(c));
    }
    constexpr auto marksDigitsConnectors = U_GC_MN_MASK | U_GC_MC_MASK | U_GC_ND_MASK | U_GC_PC_MASK;
    // U+200C and U+200D, the zero-width non-joiner and joiner, may appear inside a name but not at
    // its start.
    return isIdentifierStart(c) || c == 0x200C || c == 0x200D ||
           (U_GET_GC_MASK(static_cast<UChar32>(c)) & marksDigitsConnectors) != 0;
}

// Bytes a string copies as they are: everything in ASCII but quotes, backslash and line breaks.
constexpr std::array<bool, 256> plainStringBytes = [] {
    // Bytes from 0x80 up stay false, so the string loop stops at every non-ASCII byte and decodes
    // it, which rejects invalid UTF-8.
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 0x80; ++c) {
        table[c] = c != '"' && c != '\'' && c != '\\' && c != '\n' && c != '\r';
    }
    return table;
}();

// White space in ASCII, which pretty-printed files are full of.
constexpr std::array<bool, 256> asciiSpaceBytes = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\v', '\f'}) {
        table[c] = true;
    }
    return table;
}();

// The value of a run of digits, when it fits 64 bits.
std::optional<std::uint64_t> digitsValue(const char* first, const char* last, unsigned base) {
    std::uint64_t value = 0;
    for (const char* d = first; d != last; ++d) {
        const unsigned digit = hexValue(byteAt(d));
        // Refuses before multiplying: value * base + digit fits only while value <= (max - digit)
        // / base. The seventeen hex digits "10000000000000000" stop at the last digit and give
        // nullopt.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

// Signed 64 bits when the integer fits, else unsigned 64 bits, else the nearest double. A negative zero
// is a double: no integer keeps its sign.
Json integerValue(bool negative, std::uint64_t magnitude) {
    constexpr auto maxSigned = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative && magnitude == 0) {
        return Json(-0.0);
    }
    if (!negative) {
        return magnitude <= maxSigned ? Json(static_cast<std::int64_t>(magnitude)) : Json(magnitude);
    }
    // One more than INT64_MAX still fits when negative: for "-9223372036854775808" the unsigned 0
    // - magnitude wraps to 2^63, which converts to INT64_MIN.
    if (magnitude <= maxSigned + 1) {
        return Json(static_cast<std::int64_t>(0 - magnitude));
    }
    return Json(-static_cast<double>(magnitude));
}

// The exponent of a decimal number's exponent part ("e-12" gives -12), held back from overflowing.
long exponentValue(const char* first, const char* last) {
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first++ == '-';
    }
    long value = 0;
    for (; first != last; ++first) {
        // Capped at one billion, far past any exponent a double can use, so "e99999999999" reads
        // as 1e9 instead of overflowing.
        value = std::min(value * 10 + (*first - '0'), 1'000'000'000L);
    }
    return negative ? -value : value;
}

// A decimal number without its sign, and its parts: digits, optional "." and digits, optional exponent.
struct DecimalNumber {
    std::string_view text;
    std::string_view integer;
    std::string_view fraction;
    std::string_view exponent; // after the "e"

    // from_chars leaves its result alone when a number is out of range; the place of the first
    // significant digit then tells an overflow (infinity) from an underflow (zero).
    double outOfRange() const {
        // Integer and fraction digits are joined so that the first non-zero digit gives the
        // decimal magnitude: "0.00012e-400" gives "000012", significant 4, magnitude 1 - 4 - 1 -
        // 400 = -404, hence 0; "12e400" gives 2 - 0 - 1 + 400 = 401, hence infinity.
        const auto first = std::string(integer) + std::string(fraction);
        const auto significant = static_cast<long>(first.find_first_not_of('0'));
        const long magnitude = static_cast<long>(integer.size()) - significant - 1 +
                               exponentValue(exponent.data(), exponent.data() + exponent.size());
        return magnitude >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }

    double value() const {
        double result = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        return error == std::errc::result_out_of_range ? outOfRange() : result;
    }
};

} // namespace

Json5Reader::Json5Reader(std::string_view text)
    : begin_(text.data())
    , p_(text.data())
    , end_(text.data() + text.size()) {}

JsonResult<Json> Json5Reader::read(std::string_view text) {
    Json5Reader reader(text);
    try {
        Json out;
        reader.skipSpace();
        // The top level is depth 0, and each object or array adds one before open checks it, so
        // 512 levels pass and the 513th fails.
        reader.value(out, 0);
        reader.skipSpace();
        // Anything after the value, such as the second value in "1 2", is an error.
        if (reader.p_ != reader.end_) {
            reader.fail(reader.p_, "expected the end of the text, found " + reader.found(reader.p_));
        }
        return out;
    } catch (const Failure& failure) {
        return tl::unexpected(
            textError(text, static_cast<std::size_t>(failure.at - reader.begin_), failure.message));
    }
}

void Json5Reader::value(Json& out, int depth) {
    if (p_ == end_) {
        fail(p_, "expected a value, found the end of the text");
    }
    switch (*p_) {
    case '{':
        object(out, depth + 1);
        return;
    case '[':
        array(out, depth + 1);
        return;
    case '"':
    case '\'':
        out = Json::value_t::string;
        string(*out.get_ptr<std::string*>());
        return;
    case 't':
        keyword("true", p_);
        out = true;
        return;
    case 'f':
        keyword("false", p_);
        out = false;
        return;
    case 'n':
        keyword("null", p_);
        out = nullptr;
        return;
    default:
        // Digits, '.', signs, 'I', 'N' and every other character land here; number reports
        // "expected a value" when none of them starts one.
        number(out);
    }
}

void Json5Reader::object(Json& out, int depth) {
    open(depth);
    out = Json::value_t::object;
    auto& members = *out.get_ptr<Json::object_t*>();
    while (!closes('}')) {
        std::string name;
        memberName(name);
        skipSpace();
        if (!at(':')) {
            fail(p_, "expected ':' after a member name, found " + found(p_));
        }
        ++p_;
        skipSpace();
        // Written files keep their members sorted, so the end is the usual place; a repeated name lands on
        // its earlier value and the last one wins.
        value(members.try_emplace(members.end(), std::move(name))->second, depth);
        separator('}', "a member");
    }
}

void Json5Reader::array(Json& out, int depth) {
    open(depth);
    out = Json::value_t::array;
    auto& items = *out.get_ptr<Json::array_t*>();
    while (!closes(']')) {
        value(items.emplace_back(), depth);
        separator(']', "an item");
    }
}

void Json5Reader::open(int depth) {
    if (depth > maxDepth) {
        fail(p_, std::string(tooDeep));
    }
    ++p_;
    skipSpace();
}

bool Json5Reader::closes(char bracket) {
    if (!at(bracket)) {
        return false;
    }
    ++p_;
    return true;
}

// "[1,]" is accepted, but "[,]" and "[1,,]" are not: after the comma the loop calls value, which
// meets ',' and reports "expected a value, found ','".
void Json5Reader::separator(char bracket, std::string_view entry) {
    skipSpace();
    if (at(',')) {
        ++p_;
        skipSpace(); // a closing bracket may follow: a trailing comma is allowed
    } else if (!at(bracket)) {
        fail(p_, fmt::format("expected ',' or '{}' after {}, found {}", bracket, entry, found(p_)));
    }
}

void Json5Reader::memberName(std::string& out) {
    if (at('"') || at('\'')) {
        string(out);
    } else {
        identifier(out);
    }
}

void Json5Reader::identifier(std::string& out) {
    const char* start = p_;
    const char* run = p_;
    while (p_ != end_) {
        // Whether this piece opens the name; an escape at the start still counts as the first
        // piece, because start does not move.
        const bool first = p_ == start;
        const auto c = byteAt(p_);
        if (c == '\\') {
            out.append(run, p_);
            const char* backslash = p_++;
            if (!at('u')) {
                fail(backslash, "expected 'u' after '\\' in a member name");
            }
            const char32_t code = unicodeEscape(backslash);
            if (!(first ? isIdentifierStart(code) : isIdentifierPart(code))) {
                fail(backslash,
                     fmt::format("U+{:04X} cannot stand in a member name", static_cast<unsigned>(code)));
            }
            appendUtf8(out, code);
            run = p_;
            continue;
        }
        // ASCII bytes need no decoding; a non-ASCII sequence is decoded, and invalid UTF-8 fails
        // here.
        const Utf8Char ch = c < 0x80 ? Utf8Char{c, 1} : decode(p_);
        if (!(first ? isIdentifierStart(ch.code) : isIdentifierPart(ch.code))) {
            break;
        }
        p_ += ch.length;
    }
    // Nothing was consumed: for { 1: 2 } the message is "expected a member name, found '1'".
    if (p_ == start) {
        fail(p_, "expected a member name, found " + found(p_));
    }
    out.append(run, p_);
}

void Json5Reader::string(std::string& out) {
    const char* open = p_;
    const char quote = *p_++;
    const char* run = p_;
    for (;;) {
        // Plain bytes are skipped without copying; run marks where the uncopied bytes begin, and
        // they are appended in one piece at the closing quote or before an escape.
        while (p_ != end_ && plainStringBytes[byteAt(p_)]) {
            ++p_;
        }
        if (p_ == end_) {
            fail(open, "unterminated string");
        }
        const auto c = byteAt(p_);
        if (c == quote) {
            out.append(run, p_++);
            return;
        }
        if (c == '\\') {
            out.append(run, p_);
            escape(out);
            run = p_;
        } else if (c == '\n' || c == '\r') {
            fail(p_, "line break in a string (write \\n, or end the line with \\ to continue the string)");
        } else if (c >= 0x80) {
            // Decoded only to reject invalid UTF-8; the bytes stay in the run and are copied as
            // they are. U+2028 and U+2029 pass this way, unlike LF and CR.
            p_ += decode(p_).length;
        } else {
            ++p_; // the other quotation mark
        }
    }
}

void Json5Reader::escape(std::string& out) {
    // On entry p_ is at the backslash. The single-character cases leave p_ on the escaped
    // character for the ++p_ at the end, while the x, u and non-ASCII cases return already past
    // it.
    const char* backslash = p_++;
    if (p_ == end_) {
        return; // the string loop reports the missing end
    }
    const auto c = byteAt(p_);
    switch (c) {
    case 'b':
        out += '\b';
        break;
    case 'f':
        out += '\f';
        break;
    case 'n':
        out += '\n';
        break;
    case 'r':
        out += '\r';
        break;
    case 't':
        out += '\t';
        break;
    case 'v':
        out += '\v';
        break;
    case '0':
        // "\0" is the NUL character only when no digit follows: "\0" gives one zero byte, and
        // "\01" fails.
        if (p_ + 1 != end_ && isDigit(byteAt(p_ + 1))) {
            fail(backslash, "invalid escape: '\\0' followed by a digit");
        }
        out += '\0';
        break;
    case 'x':
        appendUtf8(out, hexDigits(2, backslash));
        return;
    case 'u':
        appendUtf8(out, unicodeEscape(backslash));
        return;
    case '\r':
        // A line continuation: the backslash and the line break are left out of the string.
        if (p_ + 1 != end_ && p_[1] == '\n') {
            ++p_;
        }
        break;
    case '\n':
        break;
    default:
        // '\0' was handled above, so this refuses '\1' to '\9'.
        if (isDigit(c)) {
            fail(backslash, fmt::format("invalid escape '\\{}'", static_cast<char>(c)));
        }
        if (c >= 0x80) {
            const Utf8Char ch = decode(p_);
            // A backslash before U+2028 or U+2029 continues the line, like one before LF; any
            // other non-ASCII character is copied as its own UTF-8 bytes.
            if (!isLineSeparator(ch.code)) {
                out.append(p_, static_cast<std::size_t>(ch.length));
            }
            p_ += ch.length;
            return;
        }
        out += static_cast<char>(c); // any other character stands for itself
    }
    ++p_;
}

char32_t Json5Reader::unicodeEscape(const char* backslash) {
    const char32_t unit = hexDigits(4, backslash);
    if (unit < 0xD800 || unit > 0xDFFF) {
        return unit;
    }
    // A character beyond U+FFFF is written as its UTF-16 surrogate pair; half a pair is no character at all.
    const char* second = p_;
    if (unit <= 0xDBFF && end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u') {
        ++p_;
        const char32_t low = hexDigits(4, second);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    fail(backslash, "unpaired surrogate in a \\u escape");
}

// p_ starts on the letter and ends past the last digit; backslash[1] is that letter, named in the
// message.
char32_t Json5Reader::hexDigits(int count, const char* backslash) {
    ++p_; // the 'x' or 'u'
    char32_t value = 0;
    for (int i = 0; i < count; ++i, ++p_) {
        if (p_ == end_ || !isHexDigit(byteAt(p_))) {
            fail(backslash, fmt::format("expected {} hexadecimal digits after '\\{}'", count, backslash[1]));
        }
        value = value * 16 + hexValue(byteAt(p_));
    }
    return value;
}

void Json5Reader::number(Json& out) {
    const char* start = p_;
    // The sign is noted before it is consumed. "+5" reads as 5, and a sign before NaN is accepted
    // but dropped.
    const bool negative = at('-');
    if (at('+') || at('-')) {
        ++p_;
    }
    if (at('I')) {
        keyword("Infinity", start);
        out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    } else if (at('N')) {
        keyword("NaN", start);
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (end_ - p_ >= 2 && p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X')) {
        p_ += 2;
        hexNumber(out, negative, start);
    } else {
        decimalNumber(out, negative, start);
    }
}

void Json5Reader::hexNumber(Json& out, bool negative, const char* start) {
    const auto hex = digits(true);
    if (hex.empty()) {
        fail(start, "expected hexadecimal digits after '0x'");
    }
    if (const auto magnitude = digitsValue(hex.data(), p_, 16)) {
        out = integerValue(negative, *magnitude);
        return;
    }
    double value = std::numeric_limits<double>::infinity(); // kept when even a double cannot hold it
    // The hex format without the prefix reads the digits as a hexadecimal mantissa, so integers
    // past 64 bits still get their nearest double; from_chars leaves value untouched when it is
    // out of range.
    std::from_chars(hex.data(), p_, value, std::chars_format::hex);
    out = negative ? -value : value;
}

void Json5Reader::decimalNumber(Json& out, bool negative, const char* start) {
    const char* first = p_;
    DecimalNumber decimal;
    decimal.integer = digits(false);
    // Either side of the point may be empty, as in ".5" or "5.", but not both.
    const bool fractional = at('.');
    if (fractional) {
        ++p_;
        decimal.fraction = digits(false);
    }
    if (decimal.integer.empty() && decimal.fraction.empty()) {
        const std::string expected =
            p_ == start ? "a value" : "digits after '" + std::string(start, p_) + "'";
        fail(start, "expected " + expected + ", found " + found(p_));
    }
    // "012" fails, while "0", "0.5" and "0e3" pass.
    if (decimal.integer.size() > 1 && decimal.integer[0] == '0') {
        fail(start, "invalid number: leading zeros are not allowed");
    }
    const bool scaled = at('e') || at('E');
    if (scaled) {
        const char* exponent = ++p_;
        if (at('+') || at('-')) {
            ++p_;
        }
        if (digits(false).empty()) {
            fail(start, "invalid number: expected digits in the exponent");
        }
        decimal.exponent = std::string_view(exponent, static_cast<std::size_t>(p_ - exponent));
    }
    // Only digits with no point or exponent stay integers, so "1.0" and "1e3" become doubles; an
    // integer past 64 bits falls through to a double as well.
    if (!fractional && !scaled) {
        if (const auto magnitude = digitsValue(decimal.integer.data(), p_, 10)) {
            out = integerValue(negative, *magnitude);
            return;
        }
    }
    decimal.text = std::string_view(first, static_cast<std::size_t>(p_ - first));
    out = negative ? -decimal.value() : decimal.value();
}

std::string_view Json5Reader::digits(bool hex) {
    const char* first = p_;
    while (p_ != end_ && (hex ? isHexDigit(byteAt(p_)) : isDigit(byteAt(p_)))) {
        ++p_;
    }
    return std::string_view(first, static_cast<std::size_t>(p_ - first));
}

void Json5Reader::keyword(std::string_view word, const char* start) {
    // The word must end there: "nullable" fails, and found() quotes the whole word.
    if (std::string_view(p_, static_cast<std::size_t>(end_ - p_)).starts_with(word)) {
        const char* after = p_ + word.size();
        if (after == end_ || !isAsciiIdentifierPart(byteAt(after))) {
            p_ = after;
            return;
        }
    }
    fail(start, "expected a value, found " + found(p_));
}

// Every '/' is taken as the start of a comment, so a stray '/' fails in comment() rather than
// where a value would begin.
void Json5Reader::skipSpace() {
    while (p_ != end_) {
        const auto c = byteAt(p_);
        if (asciiSpaceBytes[c]) {
            ++p_;
        } else if (c == '/') {
            comment();
        } else if (c < 0x80) {
            return;
        } else {
            const Utf8Char ch = decode(p_);
            if (!isWideSpace(ch.code)) {
                return;
            }
            p_ += ch.length;
        }
    }
}

void Json5Reader::comment() {
    const char* start = p_++;
    if (at('/')) {
        // A line comment stops before LF, CR, U+2028 or U+2029; skipSpace then consumes that break
        // as white space.
        while (p_ != end_ && *p_ != '\n' && *p_ != '\r') {
            const Utf8Char ch = byteAt(p_) < 0x80 ? Utf8Char{byteAt(p_), 1} : decode(p_);
            if (isLineSeparator(ch.code)) {
                return;
            }
            p_ += ch.length;
        }
        return;
    }
    if (!at('*')) {
        fail(start, "expected '//' or '/*' to start a comment");
    }
    ++p_;
    for (;;) {
        if (p_ == end_) {
            fail(start, "unterminated comment");
        }
        if (*p_ == '*' && p_ + 1 != end_ && p_[1] == '/') {
            p_ += 2;
            return;
        }
        // Non-ASCII bytes are decoded so that invalid UTF-8 fails even inside comments.
        p_ += byteAt(p_) < 0x80 ? 1 : decode(p_).length;
    }
}

Utf8Char Json5Reader::decode(const char* at) const {
    const Utf8Char ch = decodeUtf8(at, end_);
    if (ch.length == 0) {
        fail(at, "invalid UTF-8");
    }
    return ch;
}

std::string Json5Reader::found(const char* at) const {
    if (at == end_) {
        return "the end of the text";
    }
    const auto c = byteAt(at);
    if (isAsciiIdentifierPart(c)) {
        // A whole word says more than its first letter ("found 'undefined'").
        const char* last = at;
        while (last != end_ && last - at < 24 && isAsciiIdentifierPart(byteAt(last))) {
            ++last;
        }
        return "'" + std::string(at, last) + "'";
    }
    if (c >= 0x20 && c < 0x7F) {
        return std::string{'\'', static_cast<char>(c), '\''};
    }
    // Control characters and non-ASCII text are shown as a code point; invalid UTF-8 at this place
    // fails with "invalid UTF-8" instead.
    return fmt::format("U+{:04X}", static_cast<unsigned>(c < 0x80 ? c : decode(at).code));
}

void Json5Reader::fail(const char* at, std::string message) const {
    throw Failure{at, std::move(message)};
}

} // namespace fw
