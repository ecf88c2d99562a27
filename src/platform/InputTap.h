#pragma once

#include "base/Executor.h"
#include "platform/InputEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

    // The presses an active tap may be asked to drop: keys with the exact modifiers held (media keys as
    // kMediaKeyCodeBase plus their system key type), buttons likewise. A system that can drop any event
    // needs none of it; one that must claim presses in advance (X11) claims these, and every other event its
    // tap only observes, whatever the callback answers. A release follows its press.
    struct Swallowable {
        struct Press {
            std::int64_t code = 0; // a key code, or a button number (0 left, 1 right, 2 middle, ...)
            std::uint64_t flags = 0;
            bool operator==(const Press&) const = default;
        };
        std::vector<Press> keys{};
        std::vector<Press> buttons{};
        bool operator==(const Swallowable&) const = default;
    };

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
        // Replaces what the tap may drop; it starts with nothing.
        virtual void setSwallowable(const Swallowable& swallowable) = 0;
    };

    virtual ~InputTap() = default;

    // The editor reads keys as the person types them (a key field, a sequence being recorded) until told
    // false. A system that claims presses through the desktop in advance (a compositor's shortcuts) lets
    // those claims go meanwhile, so that the keys reach the editor as typed; where a claim only holds a press
    // until the tap's answer, nothing needs doing.
    virtual void setCapturingKeys(bool capturing) { static_cast<void>(capturing); }

    // None when the system refuses the tap (the program is not trusted, the input devices cannot be read).
    // The callback runs on `thread` for every event of the mask and for the tap-disabled notices.
    virtual std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) = 0;
};

} // namespace fw
