#pragma once

#include "profiles/DeviceKind.h"
#include "profiles/InputDeviceRef.h"

#include <functional>
#include <optional>

namespace fw {

// The one-shot capture of the next touch on a multitouch device, as the editor's device detector uses it.
// Main thread; the callbacks run on the main queue.
class TouchCapture {
public:
    using CaptureCallback = std::function<void(std::optional<InputDeviceRef> device, DeviceKind kind)>;
    using WrongKindCallback = std::function<void(DeviceKind kind)>;

    virtual ~TouchCapture() = default;

    // Delivers the device of the next touch of a device of the kind (any kind when none) to capture; a touch
    // of another kind is reported once to onWrongKind. Arming again replaces both callbacks without calling
    // them.
    virtual void captureNextTouch(std::optional<DeviceKind> kind, WrongKindCallback onWrongKind,
                                  CaptureCallback capture) = 0;
    // Drops an armed capture; harmless when nothing is armed.
    virtual void cancelTouchCapture() = 0;

protected:
    TouchCapture() = default;
    TouchCapture(const TouchCapture&) = default;
    TouchCapture& operator=(const TouchCapture&) = default;
};

} // namespace fw
