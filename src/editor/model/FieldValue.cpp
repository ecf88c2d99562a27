/*
 * Reads one key of a values dictionary as one variant case. The result is nothing when the key is
 * missing or holds another case, so no reader converts between cases. numberValue alone accepts
 * two cases, trying double first and then int.
 */
#include "editor/model/FieldValue.h"

namespace fw {
namespace {

template <class T> std::optional<T> valueOf(const FieldValues& values, std::string_view key) {
    // The lookup takes a string_view without building a std::string because the map's comparator
    // is std::less<>, which allows lookup by other key types.
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    // A key holding a different case, such as a double under a field read as int, reads as absent
    // and is not converted.
    if (const T* value = std::get_if<T>(&found->second)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> intValue(const FieldValues& values, std::string_view key) {
    return valueOf<std::int64_t>(values, key);
}

std::optional<double> doubleValue(const FieldValues& values, std::string_view key) {
    return valueOf<double>(values, key);
}

std::optional<bool> boolValue(const FieldValues& values, std::string_view key) {
    return valueOf<bool>(values, key);
}

std::optional<std::string> stringValue(const FieldValues& values, std::string_view key) {
    return valueOf<std::string>(values, key);
}

std::optional<std::vector<ModifierName>> modsValue(const FieldValues& values, std::string_view key) {
    return valueOf<std::vector<ModifierName>>(values, key);
}

std::optional<double> numberValue(const FieldValues& values, std::string_view key) {
    // An int64 is widened only after no double is found, so for example a stored int 3 reads as
    // 3.0.
    if (const auto number = doubleValue(values, key)) {
        return number;
    }
    if (const auto whole = intValue(values, key)) {
        return static_cast<double>(*whole);
    }
    return std::nullopt;
}

} // namespace fw
