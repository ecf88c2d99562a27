#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace fw::KeyNames {

// Display names of the keyboard's virtual key codes (below 0x10000). Codes the table leaves out have no name;
// callers fall back to "key " and the code. Readable from any thread.
const std::map<std::int64_t, std::string_view>& names();

// The names sequence file names are made from where they differ from the shown names: the keys' earlier
// labels. Saving renames an automatically named file whose name no longer matches its keys, so file names
// keep being made from these and no file made before is renamed. Readable from any thread.
const std::map<std::int64_t, std::string_view>& fileNameSources();

} // namespace fw::KeyNames
