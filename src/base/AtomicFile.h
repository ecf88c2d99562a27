#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// Replaces the file at path with bytes so that a reader, a crash or a full disk never leaves a part of the
// new content: the bytes go to a hidden temporary file in the same folder, reach the disk, and are renamed
// over the target. An existing file keeps its permission bits (a copied script stays executable); a new one
// gets the ordinary mode of the user's umask. On failure the old file is untouched, the temporary file is
// gone, and the message says what and where ("cannot write /x/profile.json: No space left on device").
// A symbolic link at path is replaced by the file, never written through.
tl::expected<void, std::string> writeFileAtomically(const std::filesystem::path& path,
                                                    std::string_view bytes);

// Whether name is that of a temporary file of writeFileAtomically: one being written now, or one that a
// process ended between writing and renaming (killed, or the machine lost power) left behind.
bool isAtomicWriteTemporary(const std::filesystem::path& name);

enum class LeftoverSearch { folderOnly, withSubfolders };
// Removes such leftovers from folder, and with withSubfolders from every folder below it; links are not
// followed. For folders in which no write can be running, such as a profile folder while its owner loads it.
void removeAtomicWriteLeftovers(const std::filesystem::path& folder,
                                LeftoverSearch search = LeftoverSearch::withSubfolders);

} // namespace fw
