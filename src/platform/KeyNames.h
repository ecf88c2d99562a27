#pragma once

#include <cstdint>
#include <map>
#include <string_view>

namespace fw::KeyNames {

// Display names of the keyboard's virtual key codes (below 0x10000). Codes the table leaves out have no name;
// callers fall back to "key " and the code. Readable from any thread.
const std::map<std::int64_t, std::string_view>& names();

} // namespace fw::KeyNames
