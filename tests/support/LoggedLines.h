#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace fw {

// Waits until `line` is among the lines a test window logged, taking in more with readFor(timeLeft) until
// the deadline; readFor answers false when nothing more can come. Whether the line came.
template <class ReadFor>
bool waitForLoggedLine(const std::vector<std::string>& lines, const std::string& line,
                       std::chrono::milliseconds deadline, ReadFor readFor) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::find(lines.begin(), lines.end(), line) == lines.end()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readFor(left)) {
            return false;
        }
    }
    return true;
}

} // namespace fw
