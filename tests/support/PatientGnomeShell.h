#pragma once

#include "platform/linux/wayland/gnome/GnomeShellWindows.h"

#include <chrono>

namespace fw {

// A GNOME Shell busy on a loaded machine answers late, not never: a test that is not about its lateness gives
// it ten seconds for each answer, and for each change to be carried out, where the program gives it two and
// one.
inline const GnomeShellWindows::Options patientGnomeShell{.answerTimeout = std::chrono::seconds(10),
                                                          .settleTimeout = std::chrono::seconds(10)};

} // namespace fw
