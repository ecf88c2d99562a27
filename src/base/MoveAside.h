#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// Moves a file the program cannot read out of its way, keeping it for whoever may want it back: to
// "<name>.unreadable", or "<name>.unreadable-2", "-3", ... when an earlier one is kept there already, never
// over another file. Returns where it went, or why it could not be moved.
tl::expected<std::filesystem::path, std::string> moveAside(const std::filesystem::path& file);

} // namespace fw
