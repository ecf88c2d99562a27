#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"

namespace fw {

GnomeShellExtensionPoll::GnomeShellExtensionPoll(std::string sessionBus)
    : enabler_(sessionBus)
    , asker_(std::move(sessionBus)) {}

GnomeShellExtension::State GnomeShellExtensionPoll::state() {
    std::unique_lock guard(lock_);
    const bool first = !asks_;
    if (first) {
        asks_.emplace("gnome-extension");
    }
    if (!std::exchange(asking_, true)) {
        asks_->post([this] { ask(); });
    }
    if (first) {
        answered_.wait_for(guard, firstAnswerWait, [this] { return last_.has_value(); });
    }
    return last_.value_or(GnomeShellExtension::lateState());
}

void GnomeShellExtensionPoll::ask() {
    auto answer = asker_.state();
    const std::lock_guard guard(lock_);
    last_ = std::move(answer);
    asking_ = false;
    answered_.notify_all();
}

} // namespace fw
