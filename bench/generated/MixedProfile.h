#pragma once

#include "base/JsonError.h"

#include <filesystem>

namespace fw {

// A generated profile mixed as people's are: 45 % key presses (a quarter of them for one application), 20 %
// touch gestures, 20 % mouse clicks, 15 % key sequences with their files. `variant` changes every key code,
// as an edit before a save would; `extra` bindings follow the generated ones.
constexpr int mixedBindingCount = 1000;

void writeMixedProfile(const std::filesystem::path& dir, int variant, const Json& extra = Json::array());

} // namespace fw
