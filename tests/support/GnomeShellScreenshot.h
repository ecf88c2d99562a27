#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// What GNOME Shell itself shows on part of its screen, composited, written to a PNG file: the truth of where
// windows landed. GNOME Shell takes screenshots only for the programs it trusts by their names on the bus;
// the picture is asked for under the name of GNOME's own screenshot tool, on the private session bus at
// busAddress. The failure says why in GNOME Shell's words.
tl::expected<void, std::string> gnomeShellScreenshot(const std::string& busAddress, int x, int y, int width,
                                                     int height, const std::filesystem::path& file);

} // namespace fw
