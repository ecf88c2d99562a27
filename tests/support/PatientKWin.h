#pragma once

#include "platform/linux/wayland/kwin/KWinWindows.h"

#include <chrono>

namespace fw {

// A KWin busy on a loaded machine answers late, not never, and a window's client busy too draws what KWin
// asked of it late: a test that is not about their silence gives each answer, and each write to be carried
// out, ten seconds, where the program gives them one.
inline const KWinWindows::Options patientKWin{.answerTimeout = std::chrono::seconds(10),
                                              .settleTimeout = std::chrono::seconds(10)};

} // namespace fw
