// Feeds arbitrary bytes to the JSON5 reader. Beyond not crashing, three properties must hold:
// - a failure names its place ("line L, column C: ...");
// - what it reads, written out and read back as strict JSON, is the same value (non-finite numbers are
//   written as null);
// - every text the strict parser accepts reads as JSON5 to the same value, since JSON5 extends JSON.

#include "base/JsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace fw {
namespace {

bool sameNumber(const Json& a, const Json& b) {
    if (a.is_number_float() != b.is_number_float()) {
        return false;
    }
    if (!a.is_number_float()) {
        return a == b; // signed and unsigned integers of the same value are equal
    }
    const double x = a.get<double>();
    const double y = b.get<double>();
    return x == y && std::signbit(x) == std::signbit(y);
}

// `written` is `read` after a trip through text: the same value, with null in place of a non-finite number.
bool sameValue(const Json& read, const Json& written) {
    if (read.is_number_float() && !std::isfinite(read.get<double>())) {
        return written.is_null();
    }
    if (read.is_number()) {
        return written.is_number() && sameNumber(read, written);
    }
    if (read.type() != written.type()) {
        return false;
    }
    if (read.is_array() || read.is_object()) {
        if (read.size() != written.size()) {
            return false;
        }
        for (auto a = read.begin(), b = written.begin(); a != read.end(); ++a, ++b) {
            if ((read.is_object() && a.key() != b.key()) || !sameValue(*a, *b)) {
                return false;
            }
        }
        return true;
    }
    return read == written;
}

[[noreturn]] void broken(std::string_view property, std::string_view detail) {
    std::cerr << property << ": " << detail << "\n";
    std::abort();
}

void check(std::string_view text) {
    const auto value = parseJson5(text);
    const auto strict = parseJson(text);
    if (!value) {
        if (!value.error().describe().starts_with("line ")) {
            broken("failure without a place", value.error().describe());
        }
        if (strict) {
            broken("strict JSON refused as JSON5", value.error().describe());
        }
        return;
    }
    if (strict && !sameValue(*strict, *value)) {
        broken("strict JSON read differently as JSON5", strict->dump() + " vs " + value->dump());
    }
    for (const auto& written : {writeCompactJson(*value), writePrettyJson(*value)}) {
        const auto back = parseJson(written);
        if (!back) {
            broken("written JSON does not read back", back.error().describe());
        }
        if (!sameValue(*value, *back)) {
            broken("written JSON reads back differently", written);
        }
    }
}

} // namespace
} // namespace fw

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fw::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
