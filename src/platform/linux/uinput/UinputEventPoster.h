#pragma once

#include "log/EventLog.h"
#include "platform/EventPoster.h"
#include "platform/Geometry.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/uinput/InputRelay.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace fw {

// The value of one of the pointer's absolute axes that puts it on `coordinate`, inside the pixel there,
// when the desktop spreads the axis's range over `extent` pixels from `origin`; clamped to the range.
int pointerAxisValue(double coordinate, double origin, double extent);

// Posts keys, media keys and clicks through the program's own virtual devices: keys through the relay's
// keyboard, moves and clicks through the pointer. A key or click carries exactly its own modifiers: a held
// modifier it does not have is let go around it and pressed again after it. The desktop counts a key down
// per device, so only the device that holds a modifier can let it go: the relay can for the keyboards the
// program has grabbed; for any other keyboard the posted key goes out with the modifier held, and the log
// says so once. Modifier keys posted alone stay held by the poster until posted up. Dock swipes and
// gestures have no counterpart here. Any thread.
class UinputEventPoster final : public EventPoster {
public:
    // The evdev key that types a symbol on the desktop's keymap without modifiers; none when no key does.
    using KeyOfKeysym = std::function<std::optional<std::uint16_t>(std::uint32_t keysym)>;
    // The evdev key the input tap reads as the program's key code on the desktop's keymap; none when no
    // key does.
    using KeyOfKeyCode = std::function<std::optional<std::uint16_t>(std::int64_t keyCode)>;
    // The desktop's whole layout in global coordinates, which the pointer's axes span; none when unknown.
    using LayoutBounds = std::function<std::optional<Rect>()>;
    // The keys held down on keyboards the relay does not carry, as evdev codes.
    using HeldElsewhere = std::function<std::set<std::uint16_t>()>;

    struct Parts {
        EventLog& log;
        InputRelay& relay;
        InputSink& pointer;
        KeyOfKeysym keyOfKeysym;
        KeyOfKeyCode keyOfKeyCode;
        LayoutBounds layout;
        HeldElsewhere heldElsewhere;
    };

    explicit UinputEventPoster(Parts parts);

    bool post(const PostedEvent& event) override;
    // Puts the pointer on a point of the desktop; false when the layout is unknown or the device refused.
    bool movePointer(Point to);

private:
    using Posting = InputRelay::Posting;

    bool postKey(Posting& keys, const KeyboardEvent& key);
    bool postClick(Posting& keys, const MouseButtonEvent& click);
    bool postMedia(Posting& keys, const SystemDefinedEvent& media);
    bool move(Point to);
    bool pointerReport(std::vector<input_event> events);
    // Lets go of the held modifiers that are not in `flags` and presses those of `flags` that are not held,
    // runs `post`, and puts every modifier back as it was.
    bool withModifiers(Posting& keys, std::uint64_t flags, const std::function<bool()>& post);

    Parts parts_;
    OnceNotice cannotLift_;
    std::uint64_t held_ = 0; // modifier flags held by posted modifier keys; guarded by the relay
};

} // namespace fw
