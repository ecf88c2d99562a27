#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace fw {

// Where starting a program by its bare name finds it: the first executable regular file of that name in the
// folders of $PATH ("/usr/bin:/bin" when it is unset); absent when no folder has one.
std::optional<std::filesystem::path> programOnPath(std::string_view program);

} // namespace fw
