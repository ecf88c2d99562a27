#pragma once

#include "base/Executor.h"
#include "base/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The program's one activity log. Each message becomes the line "[HH:mm:ss.SSS] " + message, printed to
// standard output, appended to the log file and kept in a buffer of the most recent lines, from which the
// settings window fills its log pane. There are no levels: writers consult the switches below before they
// write a diagnostic family.
class EventLog {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    using Listener = std::function<void(const std::string& line)>;

    static constexpr std::size_t maxLines = 500;
    // A log file larger than this is emptied when a log is created; one of exactly this size is kept.
    static constexpr std::uintmax_t maxFileBytes = 5'000'000;

    // Off at process start. rawTouches: a line for every touch going down or up, read by the touch
    // recogniser once per contact. axDiagnostics: the "[ax]" and "[onboarding]" lines.
    static inline std::atomic<bool> rawTouches{false};
    static inline std::atomic<bool> axDiagnostics{false};

    // Where lines go besides the file and the buffer.
    enum class Echo { standardOutput, none };

    // A log writing to file (none: no file output) that stamps its lines with the time from now. The file's
    // missing folders are created; a file that still cannot be opened leaves the log without file output,
    // silently. Lines are appended after what earlier runs wrote. Echo::none keeps standard output for the
    // caller's own lines (the command-line tools).
    EventLog(std::optional<std::filesystem::path> file, WallClock now, Echo echo = Echo::standardOutput);
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // The process's log, made on first use from any thread with logFileURL() and the system clock, and kept
    // until the process ends.
    static EventLog& shared();

    // $XDG_STATE_HOME/fernwright/Fernwright.log, by default ~/.local/state/fernwright/Fernwright.log; none
    // when there is no home folder.
    static std::optional<std::filesystem::path> logFileURL();

    // Any thread, also while the caller holds a lock of its own: the log takes only its own lock, calls
    // nothing while holding it, and prints to standard output before taking it. Reports no failure.
    void append(std::string_view message);

    // The buffered lines, oldest first.
    std::vector<std::string> snapshot() const;

    // Every line appended from now on goes to listener, posted to mainQueue after the append that made it,
    // one call per line. Replaces the listener set before.
    void setOnAppend(Listener listener, Executor& mainQueue);
    // Stops the calls at once: lines still queued for the listener are dropped, so its owner may go away
    // right after. Main queue only, like the calls themselves.
    void clearOnAppend();

private:
    struct Subscription {
        Subscription(Listener listener, Executor& mainQueue)
            : listener(std::move(listener))
            , mainQueue(mainQueue) {}
        Listener listener;
        Executor& mainQueue;
        std::atomic<bool> active{true};
    };

    void replaceSubscription(std::shared_ptr<Subscription> next);

    WallClock now_;
    Echo echo_;
    mutable std::mutex lock_; // guards buffer_, the writes to file_ and subscription_
    std::deque<std::string> buffer_;
    FileDescriptor file_;
    std::shared_ptr<Subscription> subscription_;
};

} // namespace fw
