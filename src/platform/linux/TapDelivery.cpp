#include "platform/linux/TapDelivery.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace fw {

struct TapDelivery::Shared {
    InputTap::Callback callback;
    std::atomic<bool> removed{false};
};

struct TapDelivery::Answer {
    std::mutex lock;
    std::condition_variable given;
    std::optional<bool> drop;
};

TapDelivery::TapDelivery(Executor& thread, InputTap::Callback callback)
    : thread_(thread)
    , shared_(std::make_shared<Shared>()) {
    shared_->callback = std::move(callback);
}

void TapDelivery::tell(const InputEvent& event) {
    thread_.post([shared = shared_, event] {
        if (!shared->removed) {
            shared->callback(event);
        }
    });
}

std::optional<bool> TapDelivery::ask(const InputEvent& event) {
    auto answer = std::make_shared<Answer>();
    thread_.post([shared = shared_, event, answer] {
        const bool drop = !shared->removed && shared->callback(event);
        const std::lock_guard guard(answer->lock);
        answer->drop = drop;
        answer->given.notify_all();
    });
    std::unique_lock wait(answer->lock);
    if (!answer->given.wait_for(wait, answerDeadline, [&] { return answer->drop.has_value(); })) {
        return std::nullopt;
    }
    return answer->drop;
}

void TapDelivery::tellTimedOut(EventLog& log) {
    log.append("Input tap: the callback did not answer within 250 ms; the press went on and the tap is off");
    InputEvent notice;
    notice.type = InputEventType::tapDisabledByTimeout;
    tell(notice);
}

void TapDelivery::remove() {
    shared_->removed = true;
}

} // namespace fw
