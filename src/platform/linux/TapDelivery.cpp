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
    std::mutex lock; // guards everything below
    std::condition_variable given;
    std::optional<bool> drop;
    bool passedBy = false; // the press went on unanswered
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

std::optional<bool> TapDelivery::ask(const InputEvent& event, std::function<void(bool drop)> onAnswer) {
    auto answer = std::make_shared<Answer>();
    thread_.post([shared = shared_, event, answer, onAnswer = std::move(onAnswer)] {
        {
            // A press that went on to the desktop must not also fire a binding later, when the callback's
            // thread gets to it: the callback never hears of it unless it already has it.
            const std::lock_guard guard(answer->lock);
            if (answer->passedBy) {
                return;
            }
        }
        const bool drop = !shared->removed && shared->callback(event);
        {
            const std::lock_guard guard(answer->lock);
            // Past the deadline the press went on as if the callback had let it: onAnswer would contradict
            // that.
            if (onAnswer && !answer->passedBy) {
                onAnswer(drop);
            }
            answer->drop = drop;
        }
        // Woken with the lock free, the asking thread need not wait for this one to let go of it.
        answer->given.notify_all();
    });
    std::unique_lock wait(answer->lock);
    if (!answer->given.wait_for(wait, answerDeadline, [&] { return answer->drop.has_value(); })) {
        answer->passedBy = true;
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
