#pragma once

#include "log/EventLog.h"
#include "platform/EventPoster.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/PostedChord.h"
#include "platform/linux/evdev/EvdevOutput.h"
#include "platform/linux/keys/Keysyms.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace fw {

// Posts keys, media keys and clicks as evdev keys and buttons through an output (the program's own virtual
// devices, a compositor's emulated input). A key or click carries exactly its own modifiers: a held modifier
// it does not have is let go around it and pressed again after it, or, for a key, after its release; one it
// has is pressed on a key of the poster's own (the other hand's where the person holds one), so that the
// person letting go of theirs meanwhile does not strip it. The modifiers pressed for a key stay down until
// after its release, as a hand lets go of them; pressed and let go again around its release alone, they would
// read as a tap of the modifier, which opens GNOME's overview for Super and an application's menu bar for
// Alt. The desktop counts a key down per device, so only the device that holds a modifier can let it go: the
// output can for the keyboards it has taken from the desktop; for any other keyboard the posted key goes out
// with the modifier held, and the log says so once. Modifier keys posted alone stay held by the poster until
// posted up. Command held and then Tab, the way the app switcher opens, holds the desktop's switcher modifier
// instead of Super, so that the desktop's own switcher opens (KWin's is Alt+Tab). Dock swipes and gestures
// have no counterpart here. Any thread.
class EvdevEventPoster final : public EventPoster {
public:
    // The evdev key that types a symbol on the desktop's keymap without modifiers; none when no key does.
    using KeyOfKeysym = std::function<std::optional<std::uint16_t>(std::uint32_t keysym)>;
    // The evdev key the input tap reads as the program's key code on the desktop's keymap; none when no
    // key does.
    using KeyOfKeyCode = std::function<std::optional<std::uint16_t>(std::int64_t keyCode)>;
    // The keys held down on keyboards the output cannot lift, as evdev codes.
    using HeldElsewhere = std::function<std::set<std::uint16_t>()>;

    struct Parts {
        EventLog& log;
        EvdevOutput& output;
        KeyOfKeysym keyOfKeysym;
        KeyOfKeyCode keyOfKeyCode;
        HeldElsewhere heldElsewhere;
        // The flag of the modifier the desktop's application switcher is held with (switcherFlag).
        std::uint64_t switcherFlag = Keysyms::commandFlag;
    };

    explicit EvdevEventPoster(Parts parts);

    bool post(const PostedEvent& event) override;
    // Puts the pointer on a point of the desktop; false when the layout is unknown or the output refused.
    bool movePointer(Point to);

private:
    using Posting = EvdevOutput::Posting;
    using Chord = PostedChord<std::uint16_t>;

    bool postKey(Posting& output, const KeyboardEvent& key);
    // Lets go of the key, and after it of the modifiers pressed for its press that its release still
    // carries; then presses again the person's modifiers let go around its press that are still held.
    bool releaseKey(Posting& output, const KeyboardEvent& key, std::uint16_t code);
    // Releases the keys, in their order.
    bool letGo(Posting& output, const std::vector<std::uint16_t>& keys);
    void pressAsideAgain(Posting& output, std::uint16_t code);
    // The person let go of a modifier set aside: it is not pressed again, and counts as held no more.
    void forgetLetGoAside(const Posting& output);
    bool isAside(std::uint16_t code) const;
    // The key the poster presses for a modifier of a chord: one of the modifier's keys that the person does
    // not hold; none when they hold every one.
    std::optional<std::uint16_t> ownKeyOf(std::uint64_t flag, const std::set<std::uint16_t>& persons) const;
    bool postClick(Posting& output, const MouseButtonEvent& click);
    bool postMedia(Posting& output, const SystemDefinedEvent& media);
    bool postCommand(Posting& output, bool down);
    // A Command posted down is held back until the next key tells whether it opens the switcher.
    bool settleCommand(Posting& output, bool opensSwitcher);
    // Lets go of the held modifiers that are not in `flags` and presses those of `press` that are not held,
    // runs `post`, and puts every modifier back as it was; with `aside`, the person's modifiers it let go
    // stay let go and are added there instead, and with `chord`, the modifiers it pressed stay down and are
    // put there.
    bool withModifiers(Posting& output, std::uint64_t flags, std::uint64_t press,
                       const std::function<bool()>& post, std::vector<std::uint16_t>* aside = nullptr,
                       std::vector<Chord::Modifier>* chord = nullptr);

    Parts parts_;
    OnceNotice cannotLift_;
    // Guarded by the output.
    std::uint64_t held_ = 0;                      // modifier flags held by posted modifier keys
    bool commandPending_ = false;                 // Command is down but not pressed yet
    std::optional<std::uint16_t> commandStandIn_; // the key pressed for a held Command
    Chord chord_; // the modifiers pressed for the posted key last pressed, while it is down
    // The person's modifiers let go around each posted key that is down.
    std::map<std::uint16_t, std::vector<std::uint16_t>> aside_;
};

} // namespace fw
