#pragma once

#include "engine/TouchCapture.h"

#include <optional>
#include <utility>

namespace fw {

// The recogniser's touch capture as a test plays it: the test sees what is armed and answers with a touch,
// or a touch of the wrong kind, whenever it likes, as the recogniser would from the main queue.
class FakeTouchCapture final : public TouchCapture {
public:
    struct Armed {
        std::optional<DeviceKind> kind;
        WrongKindCallback onWrongKind;
        CaptureCallback capture;
    };

    void captureNextTouch(std::optional<DeviceKind> kind, WrongKindCallback onWrongKind,
                          CaptureCallback capture) override {
        armed = Armed{kind, std::move(onWrongKind), std::move(capture)};
        ++arms;
    }
    void cancelTouchCapture() override {
        armed.reset();
        ++cancels;
    }

    // A touch on a device of that kind, reported as the recogniser reports it: a touch of the wanted kind
    // (or of any kind when none is wanted) ends the capture, another is reported once.
    void touch(DeviceKind kind, std::optional<InputDeviceRef> device) {
        if (!armed) {
            return;
        }
        if (!armed->kind || *armed->kind == kind) {
            auto capture = std::exchange(armed, std::nullopt)->capture;
            capture(std::move(device), kind);
        } else if (armed->onWrongKind) {
            std::exchange(armed->onWrongKind, nullptr)(kind);
        }
    }

    std::optional<Armed> armed;
    int arms = 0;
    int cancels = 0;
};

} // namespace fw
