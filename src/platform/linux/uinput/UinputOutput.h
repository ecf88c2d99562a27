#pragma once

#include "platform/Geometry.h"
#include "platform/linux/evdev/EvdevOutput.h"
#include "platform/linux/uinput/InputRelay.h"

#include <functional>
#include <optional>

namespace fw {

// The value of one of the pointer's absolute axes that puts it on `coordinate`, inside the pixel there,
// when the desktop spreads the axis's range over `extent` pixels from `origin`; clamped to the range.
int pointerAxisValue(double coordinate, double origin, double extent);

// Posted keys go out through the relay's keyboard, which can lift what the grabbed keyboards hold; moves
// and clicks through the program's own absolute pointer. Any thread.
class UinputOutput final : public EvdevOutput {
public:
    // The desktop's whole layout in global coordinates, which the pointer's axes span; none when unknown.
    using LayoutBounds = std::function<std::optional<Rect>()>;

    UinputOutput(InputRelay& relay, InputSink& pointer, LayoutBounds layout);

    bool post(const std::function<bool(Posting&)>& post) override;

private:
    class RelayPosting;

    InputRelay& relay_;
    InputSink& pointer_;
    LayoutBounds layout_;
};

} // namespace fw
