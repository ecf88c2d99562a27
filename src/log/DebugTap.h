#pragma once

#include <atomic>

namespace fw {

// True when any command-line argument is "--debug". Set once by the process entry before any engine runs,
// never changed afterwards; while it is on, the engines and actions write their diagnostic traces.
inline std::atomic<bool> debugTap{false};

} // namespace fw
