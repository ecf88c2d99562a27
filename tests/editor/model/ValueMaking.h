#pragma once

#include "editor/model/FieldValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// Short spellings for the values tables of the editor-model tests.
using Mods = std::vector<ModifierName>;

inline FieldValue text(const char* s) {
    return std::string(s);
}
inline FieldValue integer(std::int64_t n) {
    return n;
}
// The values with more keys added (keys already present keep their values).
inline FieldValues with(FieldValues values, const FieldValues& more) {
    values.insert(more.begin(), more.end());
    return values;
}

} // namespace fw
