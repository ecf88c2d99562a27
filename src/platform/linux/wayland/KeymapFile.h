#pragma once

#include "base/FileDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace fw {

// A keymap's text as a Wayland compositor maps it: an anonymous file in memory holding the text and its
// closing NUL, sealed so that nothing grows, shrinks or writes it once handed over.
struct KeymapFile {
    FileDescriptor fd;
    std::uint32_t size = 0; // with the NUL

    // Fails with the reason when the system makes no such file.
    static tl::expected<KeymapFile, std::string> of(std::string_view text);
};

} // namespace fw
