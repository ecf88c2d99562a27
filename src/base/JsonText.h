#pragma once

#include "base/JsonError.h"

#include <string>
#include <string_view>

namespace fw {

// Strict JSON (RFC 8259), for files the program alone writes: tuning rows, grid templates.
JsonResult<Json> parseJson(std::string_view text);

// JSON5, for files people edit by hand: profile.json and key-sequence files.
JsonResult<Json> parseJson5(std::string_view text);

// Members sorted, "/" left unescaped, two-space indent.
std::string writePrettyJson(const Json& value);

// Members sorted, no white space.
std::string writeCompactJson(const Json& value);

} // namespace fw
