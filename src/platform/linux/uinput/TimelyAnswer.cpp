#include "platform/linux/uinput/TimelyAnswer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace fw {

namespace {

struct Answer {
    std::mutex lock; // guards drop and at
    std::condition_variable given;
    std::optional<bool> drop;
    double at = 0;
};

} // namespace

std::optional<bool> askInTime(Executor& thread, const Clock& clock, std::function<bool()> question) {
    const double asked = clock.now();
    auto answer = std::make_shared<Answer>();
    thread.post([answer, &clock, question = std::move(question)] {
        const bool drop = question();
        const std::lock_guard guard(answer->lock);
        answer->drop = drop;
        answer->at = clock.now();
        answer->given.notify_all();
    });
    std::unique_lock wait(answer->lock);
    if (!answer->given.wait_for(wait, kAnswerDeadline, [&] { return answer->drop.has_value(); })) {
        return std::nullopt;
    }
    const double deadline = std::chrono::duration<double>(kAnswerDeadline).count();
    return answer->at - asked <= deadline ? answer->drop : std::nullopt;
}

} // namespace fw
