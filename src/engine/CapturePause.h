#pragma once

#include "platform/InputTap.h"

#include <atomic>

namespace fw {

// Holds an engine's capture flag set while the editor captures a key or a button. Several captures may run at
// once (two fields, a field and a recorder sheet): the flag goes back to false only when the last guard goes,
// so one capture ending never lets the engine fire while another still listens. While the key engine is held,
// the tap is told that keys are being captured. Main thread.
class CapturePause {
public:
    enum class Engine { key, mouse };

    CapturePause(Engine engine, InputTap& tap);
    ~CapturePause();
    CapturePause(const CapturePause&) = delete;
    CapturePause& operator=(const CapturePause&) = delete;

private:
    Engine engine_;
    InputTap& tap_;
};

} // namespace fw
