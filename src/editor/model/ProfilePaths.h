#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Where a path that comes from a profile ("sequences/x.json", a relative script path) lies inside the
// profile's folder: the folder joined with the path, normalised. None for an absolute path and for one that
// leads out of the folder, by ".." or through a linked folder: nothing may be written or moved through it.
std::optional<std::filesystem::path> pathInsideFolder(const std::filesystem::path& folder,
                                                      std::string_view relative);

// The file-name stem of a sequence's file: the name's slug, "sequence" when nothing is left of it.
std::string sequenceFileSlug(std::string_view name);

// Copies a script into the profile's "scripts/" folder, made executable, under its own name or the first free
// "name-2.ext", "name-3.ext", ...; a file there with the same bytes is reused. Returns "scripts/" + the name,
// or none when the source is no regular file or the copy fails.
std::optional<std::string> bundleScript(const std::filesystem::path& source,
                                        const std::filesystem::path& profileDir);

} // namespace fw
