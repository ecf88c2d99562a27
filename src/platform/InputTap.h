#pragma once

#include "base/Executor.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace fw {

// The session's event tap: the program sees the keyboard, mouse-button, scroll and gesture events of the
// login session before any application does, and an active tap may drop them.
class InputTap {
public:
    // Answers true to drop the event. Runs on the executor the tap was created with, one event at a time,
    // while the event waits for the answer, so it must answer at once. A listen-only tap passes every event
    // whatever the answer.
    using Callback = std::function<bool(const InputEvent&)>;

    enum class Mode { active, listenOnly };

    struct Options {
        std::uint64_t eventMask = 0; // see eventMask()
        Mode mode = Mode::active;
    };

    // One created tap. It starts disabled. Destroying it removes the tap: no callback starts afterwards.
    class Handle {
    public:
        virtual ~Handle() = default;
        virtual void setEnabled(bool enabled) = 0;
        virtual bool isEnabled() const = 0;
    };

    virtual ~InputTap() = default;

    // None when the system refuses the tap (the program is not trusted, the input devices cannot be read).
    // The callback runs on `thread` for every event of the mask and for the tap-disabled notices.
    virtual std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) = 0;
};

} // namespace fw
