#pragma once

#include "engine/Recognizer.h"
#include "engine/TouchActivity.h"

namespace fw {

// The touch recogniser as the suppressor sees it. Event-tap thread; each call takes the recogniser's lock.
class RecognizerActivity final : public TouchActivity {
public:
    explicit RecognizerActivity(Recognizer& recognizer)
        : recognizer_(recognizer) {}

    bool active(DeviceKind kind) override { return recognizer_.touchStateActive(kind); }
    bool suppressing(DeviceKind kind) override { return recognizer_.isSuppressing(kind); }
    bool horizontal(DeviceKind kind) override { return recognizer_.wantsHorizontalCapture(kind); }
    void click(std::uint64_t senderID) override { recognizer_.handleClick(senderID); }
    void clickRelease() override { recognizer_.handleClickRelease(); }

private:
    Recognizer& recognizer_;
};

} // namespace fw
