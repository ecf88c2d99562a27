#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"

namespace fw {

GnomeShellExtensionPoll::GnomeShellExtensionPoll(std::string sessionBus)
    : extension_(std::move(sessionBus)) {}

ThreadTimerLoop& GnomeShellExtensionPoll::asks() {
    return asks_ ? *asks_ : asks_.emplace("gnome-extension");
}

GnomeShellExtension::State GnomeShellExtensionPoll::state() {
    std::unique_lock guard(lock_);
    const bool first = !std::exchange(read_, true);
    if (!std::exchange(asking_, true)) {
        asks().post([this] { ask(); });
    }
    if (first) {
        answered_.wait_for(guard, firstAnswerWait, [this] { return last_.has_value(); });
    }
    return last_.value_or(GnomeShellExtension::lateState());
}

void GnomeShellExtensionPoll::enable(Enabled done) {
    const std::lock_guard guard(lock_);
    asks().post([this, done = std::move(done)] {
        auto enabled = extension_.enable();
        // The window that hears the outcome reads the state it left. A shell that answered too late may have
        // switched it on all the same: the state it reads then is the outcome.
        if (ask().running) {
            enabled = {};
        }
        done(std::move(enabled));
    });
}

GnomeShellExtension::State GnomeShellExtensionPoll::ask() {
    auto answer = extension_.state();
    const std::lock_guard guard(lock_);
    last_ = answer;
    asking_ = false;
    answered_.notify_all();
    return answer;
}

} // namespace fw
