#pragma once

#include "base/Executor.h"
#include "log/EventLog.h"
#include "platform/InputTap.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace fw {

// Hands a tap's events to its callback on the executor the tap was created with: told, when the answer
// cannot change the event, or asked, when the tap waits for the answer. Once removed, no callback starts.
class TapDelivery {
public:
    // How long a press waits for the callback's answer before it goes on.
    static constexpr std::chrono::milliseconds answerDeadline{250};

    TapDelivery(Executor& thread, InputTap::Callback callback);

    void tell(const InputEvent& event);
    // The callback's answer, or none when it came after answerDeadline. A question the callback has not
    // begun to answer by then is withdrawn: the callback never hears that press. onAnswer, if given, hears
    // the answer on the callback's thread the moment it is given, before this returns, and only if it is
    // returned: what must follow at once (the X server held until the press is answered) need not wait for
    // the asking thread to wake.
    std::optional<bool> ask(const InputEvent& event, std::function<void(bool drop)> onAnswer = {});
    // Says in the log that a press went on unanswered and tells the callback the tap is off.
    void tellTimedOut(EventLog& log);
    void remove();

private:
    struct Shared;
    struct Answer;

    Executor& thread_;
    std::shared_ptr<Shared> shared_;
};

} // namespace fw
