#pragma once

#include <string>
#include <tl/expected.hpp>

namespace fw {

// Makes the monitor on that connector ("Meta-1") GNOME's primary one, as its display settings would, for
// as long as the session lasts, every monitor keeping its place and mode; the failure says why in the
// bus's words. sessionBus: the bus of the shell's session.
tl::expected<void, std::string> makeMutterPrimary(const std::string& sessionBus,
                                                  const std::string& connector);

} // namespace fw
