#include "base/JsonText.h"

#include "base/json5/Json5Reader.h"
#include "base/json5/TextLocation.h"

#include <optional>

namespace fw {

namespace {

// What nlohmann's parser would let through, refused before it runs: a NUL byte, which it takes for the end of
// the text (so "{}\0garbage" would read as {}), and nesting deeper than the JSON5 reader allows (the parser
// does not recurse, but copying, comparing and writing a value do).
struct Refusal {
    std::size_t offset;
    std::string_view message;
};

std::optional<Refusal> refusedBeforeParsing(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') {
            return Refusal{i, "U+0000 (NUL) cannot appear in JSON text"};
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Json5Reader::maxDepth) {
                return Refusal{i, Json5Reader::tooDeep};
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value -
// unexpected end of input; ..." keeps only what went wrong; the place is told in the reader's own terms.
std::string_view reason(std::string_view what) {
    if (const auto tag = what.find("] "); tag != std::string_view::npos) {
        what.remove_prefix(tag + 2);
    }
    if (what.starts_with("parse error")) {
        if (const auto colon = what.find(": "); colon != std::string_view::npos) {
            what.remove_prefix(colon + 2);
        }
    }
    return what;
}

} // namespace

JsonResult<Json> parseJson(std::string_view text) {
    if (const auto refusal = refusedBeforeParsing(text)) {
        return tl::unexpected(textError(text, refusal->offset, refusal->message));
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // e.byte counts the bytes read, the offending one included.
        return tl::unexpected(textError(text, e.byte == 0 ? 0 : e.byte - 1, reason(e.what())));
    } catch (const Json::exception& e) {
        return jsonFailure(JsonPath(), std::string(reason(e.what())));
    }
}

JsonResult<Json> parseJson5(std::string_view text) {
    return Json5Reader::read(text);
}

std::string writePrettyJson(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string writeCompactJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace fw
