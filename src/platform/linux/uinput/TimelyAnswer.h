#pragma once

#include "base/Clock.h"
#include "base/Executor.h"

#include <chrono>
#include <functional>
#include <optional>

namespace fw {

// How long a press of a grabbed device waits for the answer whether to drop it: as long as the X11 tap
// holds a claimed press. The desktop hears nothing of the device meanwhile.
inline constexpr std::chrono::milliseconds kAnswerDeadline{250};

// Asks `question` on `thread` and waits for the answer; none when it came later than the deadline after the
// asking, as `clock` measures both, or not at all within the deadline. A late answer is not waited for.
// Any thread but `thread`'s.
std::optional<bool> askInTime(Executor& thread, const Clock& clock, std::function<bool()> question);

} // namespace fw
