#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The current user's home folder: $HOME when set, otherwise the one the user database gives; nothing when
// neither is known.
std::optional<std::filesystem::path> homeFolder();

// The path with a leading tilde expanded: "~" and "~/…" stand for the current user's home folder, "~name"
// and "~name/…" for that user's. A path without a leading tilde, or whose user or home is unknown, is
// answered unchanged.
std::string expandingTilde(std::string_view path);

} // namespace fw
