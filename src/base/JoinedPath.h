#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fw {

// `name` inside `folder`, as `folder / name` spells it, or `name` itself when it is absolute. Joined as text:
// filesystem::path takes every component apart to join two strings, which costs a load that joins the
// files of a thousand bindings more than the rest of their merge.
std::string joinedPath(const std::filesystem::path& folder, std::string_view name);

} // namespace fw
