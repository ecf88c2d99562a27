#pragma once

#include "base/JsonError.h"
#include "base/json5/Utf8.h"

#include <string>
#include <string_view>

namespace fw {

// Reads JSON5 (json5.org, version 1.0.0) into a JSON value: comments, trailing commas, member names
// written as identifiers, single-quoted strings with every ECMAScript escape, hexadecimal numbers, a
// leading or trailing decimal point, a leading "+", Infinity and NaN, and the wider set of white-space
// characters. An integer stays an integer when it fits 64 bits; when a member name repeats, the last value
// wins. A failure says where it is: "line 3, column 7: expected ':' after a member name, found '='".
class Json5Reader {
public:
    // Arrays and objects nested deeper than this are refused, so that hostile input cannot exhaust the stack.
    static constexpr int maxDepth = 512;
    static constexpr std::string_view tooDeep = "arrays and objects nested deeper than 512 levels";

    static JsonResult<Json> read(std::string_view text);

private:
    explicit Json5Reader(std::string_view text);

    void value(Json& out, int depth);
    void object(Json& out, int depth);
    void array(Json& out, int depth);
    void open(int depth);
    bool closes(char bracket);
    void separator(char bracket, std::string_view entry);
    void memberName(std::string& out);
    void identifier(std::string& out);
    void string(std::string& out);
    void escape(std::string& out);
    char32_t unicodeEscape(const char* backslash);
    char32_t hexDigits(int count, const char* backslash);
    void number(Json& out);
    void hexNumber(Json& out, bool negative, const char* start);
    void decimalNumber(Json& out, bool negative, const char* start);
    std::string_view digits(bool hex);
    void keyword(std::string_view word, const char* start);
    void skipSpace();
    void comment();

    bool at(char c) const { return p_ != end_ && *p_ == c; }
    Utf8Char decode(const char* at) const;
    std::string found(const char* at) const;
    [[noreturn]] void fail(const char* at, std::string message) const;

    const char* begin_;
    const char* p_;
    const char* end_;
};

} // namespace fw
