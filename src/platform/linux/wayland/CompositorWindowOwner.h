#pragma once

#include "platform/RunningApplication.h"

#include <string>

namespace fw {

// The process a window's application is known by: the one the compositor told (told > 0), or for a window
// it tells none for (KWin's, for an Xwayland client that does not set _NET_WM_PID), a number that stands for
// its application id, above every process id as the X11 side's stand-ins for such clients are. So those
// windows still make an application that window actions, app switching and hiding reach. Without an
// application id either, nothing stands for it (0).
ProcessId windowOwner(ProcessId told, const std::string& applicationId);

} // namespace fw
