#pragma once

#include "platform/linux/wayland/gnome/GnomeShellWindows.h"

#include <chrono>

namespace fw {

// A GNOME Shell busy on a loaded machine answers late, not never: a test that is not about its lateness gives
// it ten seconds for each answer, where the program gives it two.
inline const GnomeShellWindows::Options patientGnomeShell{.answerTimeout = std::chrono::seconds(10)};

} // namespace fw
