#pragma once

#include "platform/RunningApplication.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fw {

// The X display (":1") of the Xwayland that a compositor process started, as Xwayland's command line names
// it: the display the compositor serves, whatever $DISPLAY says (a KWin nested in another X session, a
// program started outside the session). None where the process has no Xwayland of its own. `processes` is
// the /proc folder (a test's copy).
std::optional<std::string> xwaylandDisplayOf(ProcessId compositor,
                                             const std::filesystem::path& processes = "/proc");

} // namespace fw
