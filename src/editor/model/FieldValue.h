#pragma once

#include "profiles/ModifierName.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fw {

// One value of the editor's values dictionaries. Values of different cases never compare equal (int 3 is not
// double 3.0), doubles compare as doubles (NaN equals nothing) and modifier lists in order.
using FieldValue = std::variant<std::int64_t, double, bool, std::string, std::vector<ModifierName>>;

// A trigger or an action as the editor holds it: field keys to values, under the kind's id.
using FieldValues = std::map<std::string, FieldValue, std::less<>>;

// Readers of one key. An absent key and a key holding another case both read as absent.
std::optional<std::int64_t> intValue(const FieldValues& values, std::string_view key);
std::optional<double> doubleValue(const FieldValues& values, std::string_view key);
std::optional<bool> boolValue(const FieldValues& values, std::string_view key);
std::optional<std::string> stringValue(const FieldValues& values, std::string_view key);
std::optional<std::vector<ModifierName>> modsValue(const FieldValues& values, std::string_view key);

// A double, or an integer taken as a double: the few fields that accept either.
std::optional<double> numberValue(const FieldValues& values, std::string_view key);

// Writes the value under the key when present and removes the key when absent.
template <class T>
void setOrRemove(FieldValues& values, std::string_view key, const std::optional<T>& value) {
    if (value) {
        values.insert_or_assign(std::string(key), FieldValue(*value));
    } else if (const auto found = values.find(key); found != values.end()) {
        values.erase(found);
    }
}

} // namespace fw
