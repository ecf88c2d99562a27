#pragma once

#include "platform/linux/wayland/kwin/KWinWindows.h"

#include <chrono>

namespace fw {

// A KWin busy on a loaded machine answers late, not never: a test that is not about its silence gives it ten
// seconds for each answer, where the program gives it one.
inline const KWinWindows::Options patientKWin{.answerTimeout = std::chrono::seconds(10)};

} // namespace fw
