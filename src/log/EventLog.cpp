#include "log/EventLog.h"

#include "base/FileIo.h"
#include "log/TimeFormatter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

// Missing folders are made private to the user, as the XDG base directory rules ask of state folders.
void createFolders(const fs::path& folder) {
    std::error_code ignored;
    if (folder.empty() || fs::exists(folder, ignored)) {
        return;
    }
    createFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0700);
}

FileDescriptor openLogFile(const std::optional<fs::path>& file) {
    if (!file) {
        return {};
    }
    createFolders(file->parent_path());
    // A size that cannot be read (no file yet) counts as small enough.
    std::error_code error;
    const std::uintmax_t size = fs::file_size(*file, error);
    const bool tooLarge = !error && size > EventLog::maxFileBytes;
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (tooLarge ? O_TRUNC : 0);
    // The log tells what the user did and which windows they worked in: for their eyes only.
    return FileDescriptor(::open(file->c_str(), flags, 0600));
}

} // namespace

EventLog::EventLog(std::optional<fs::path> file, WallClock now, Echo echo)
    : now_(std::move(now))
    , echo_(echo)
    , file_(openLogFile(file)) {}

EventLog& EventLog::shared() {
    // Never destroyed: other threads may still write while the process ends.
    static EventLog* const log = new EventLog(logFileURL(), [] { return std::chrono::system_clock::now(); });
    return *log;
}

std::optional<fs::path> EventLog::logFileURL() {
    const fs::path file = fs::path("fernwright") / "Fernwright.log";
    // A relative XDG_STATE_HOME is invalid by the XDG rules and ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && fs::path(state).is_absolute()) {
        return fs::path(state) / file;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "state" / file;
    }
    return std::nullopt;
}

void EventLog::append(std::string_view message) {
    std::string entry = "[" + timeFormatter(now_()) + "] ";
    entry.append(message);
    entry.push_back('\n');
    // One write, so that lines from two threads never mix on standard output.
    if (echo_ == Echo::standardOutput) {
        std::fwrite(entry.data(), 1, entry.size(), stdout);
    }
    std::string line(entry, 0, entry.size() - 1);
    std::shared_ptr<Subscription> subscription;
    {
        std::lock_guard guard(lock_);
        buffer_.push_back(line);
        while (buffer_.size() > maxLines) {
            buffer_.pop_front();
        }
        if (file_) {
            writeAll(file_.get(), entry); // a failed write must not stop the program or later lines
        }
        subscription = subscription_;
    }
    if (subscription) {
        subscription->mainQueue.post([subscription, line = std::move(line)] {
            if (subscription->active) {
                subscription->listener(line);
            }
        });
    }
}

std::vector<std::string> EventLog::snapshot() const {
    std::lock_guard guard(lock_);
    return {buffer_.begin(), buffer_.end()};
}

void EventLog::setOnAppend(Listener listener, Executor& mainQueue) {
    replaceSubscription(std::make_shared<Subscription>(std::move(listener), mainQueue));
}

void EventLog::clearOnAppend() {
    replaceSubscription(nullptr);
}

void EventLog::replaceSubscription(std::shared_ptr<Subscription> next) {
    std::lock_guard guard(lock_);
    if (subscription_) {
        subscription_->active = false;
    }
    subscription_ = std::move(next);
}

} // namespace fw
