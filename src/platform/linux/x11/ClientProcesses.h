#pragma once

#include "platform/RunningApplication.h"

#include <cstddef>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace fw {

class LazyModule;

// The processes of the clients that made these windows, as the X server knows them from the connections
// themselves (the X-Resource extension's client ids, 1.2 and later), in one round trip: what stands for
// _NET_WM_PID where a client does not set it. Nothing for a window of a client on another machine, a window
// that is gone, or on a server without the extension (which the first call asks for, once per connection).
// The extension's library comes with a module of the program's own, loaded at the first call: most
// clients name their process, so most starts never need it.
std::vector<std::optional<ProcessId>> clientProcesses(xcb_connection_t* c,
                                                      const std::vector<xcb_window_t>& windows);
std::vector<std::optional<ProcessId>>
clientProcesses(xcb_connection_t* c, const std::vector<xcb_window_t>& windows, LazyModule& module);

// The module's file, and its one entry: writes for each of count windows its client's process, or 0 where
// the server cannot tell.
inline constexpr const char* clientProcessesModuleFile = "libfernwright-client-processes.so";
inline constexpr const char* clientProcessesEntryName = "fwClientProcesses";
using ClientProcessesEntry = void(xcb_connection_t* c, const xcb_window_t* windows, std::size_t count,
                                  ProcessId* processes);

} // namespace fw
