#pragma once

#include <atomic>
#include <mutex>
#include <ostream>
#include <string_view>

namespace fw {

// The "--debug" diagnostics: whether they are on, and the traces that go to standard output only ("[max]",
// "[center]", "[zone]", …). Tests hand in a stream and a switch of their own. Any thread.
class DebugTrace {
public:
    DebugTrace(std::ostream& out, const std::atomic<bool>& on)
        : out_(out)
        , on_(on) {}

    // The process's: standard output, on while debugTap is set.
    static DebugTrace& standardOutput();

    bool enabled() const { return on_.load(std::memory_order_relaxed); }
    // Writes text and a line feed, only while enabled.
    void line(std::string_view text);

private:
    std::mutex lock_; // guards out_, so lines from two threads never interleave
    std::ostream& out_;
    const std::atomic<bool>& on_;
};

} // namespace fw
