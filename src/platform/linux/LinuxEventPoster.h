#pragma once

#include "platform/EventPoster.h"
#include "platform/SwitcherModifier.h"
#include "platform/linux/PostedChord.h"
#include "platform/linux/x11/KeyHolders.h"
#include "platform/linux/x11/KeyboardGrabProbe.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "platform/linux/x11/X11Session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace fw {

// The flag of the modifier the desktop's own application switcher is held with.
std::uint64_t switcherFlag(SwitcherModifier modifier);
std::uint64_t switcherFlagFromEnvironment();

// Posts keys, media keys and clicks through XTest, on a connection of its own, as if typed and clicked:
// a key's modifier flags become real presses of the modifier keys around its press, a media key its XF86
// key, a click a pointer move and the button. The modifiers pressed for a key stay down until after its
// release, as a hand lets go of them; around a key's release alone, a modifier pressed and let go would read
// as a tap of that modifier, which opens GNOME's overview for Super and an application's menu bar for Alt.
// A key or click carries exactly its own modifiers: those the person still holds (from the
// trigger's chord, say) are let go around it and pressed again after it, or, for a key, after its release
// (by the tap, when one reads it). Command held and then Tab, the way the app switcher opens, holds the
// desktop's switcher modifier instead of Super, so that the desktop's own switcher opens. Every posted press
// and release is written in the ledger with its mark. Dock swipes and gestures have no counterpart on X.
// While the person holds a chord another program grabs (one the tap only sees), every event waits until the
// chord's key is up, at most othersGrabLimit: that program's grab takes the keyboard's events until then,
// the posted ones too. A key pressed while another program holds the whole keyboard all the same (the chord
// held longer, its menu or window switcher open, the screen locked) is not posted, nor its release, and the
// post fails; the activity log says so once, and again only after a key went through meanwhile. While the
// program holds a modifier of its own (the app switcher's), its keys steer what that chord opened, the
// desktop's switcher, which holds the keyboard. Any thread.
class LinuxEventPoster final : public EventPoster {
public:
    // Below the tap's answer deadline, with the moment the program's own tap may hold the keyboard: the wait
    // runs on the tap callback's thread, where a press the tap asks about meanwhile (a click) must still be
    // answered in time.
    static constexpr std::chrono::milliseconds othersGrabLimit{200};
    static constexpr std::chrono::milliseconds ownGrabPatience{20};

    LinuxEventPoster(EventLog& log, X11Display display, PostedInputLedger& ledger,
                     std::uint64_t switcherFlag = switcherFlagFromEnvironment(),
                     std::chrono::milliseconds othersGrabWait = othersGrabLimit);

    bool post(const PostedEvent& event) override;
    // Opens the connection, reads the keyboard's map and the server's time now rather than at the first post,
    // which may come from a tap's callback that has to answer within the tap's deadline. Any thread.
    void prepare();

private:
    using Chord = PostedChord<xcb_keycode_t>;

    // The key that types the symbol, put on a spare key when the keyboard has none.
    std::optional<xcb_keycode_t> keycodeOf(XcbConnection& x, std::optional<std::uint32_t> keysym);
    // Lets go of the key whose swallowed press holds the tap's grab of the keyboard, if one does: keys posted
    // during that grab would go to the tap instead of the focused window. Its release, which ends the grab,
    // goes to the tap too, and so does the person's own, which the server then no longer passes on. The key
    // let go, if any.
    std::optional<xcb_keycode_t> endTapGrab(XcbConnection& x, std::int64_t marker);
    // freed: the key endTapGrab let go, which the person still holds.
    bool postKey(XcbConnection& x, const KeyboardEvent& key, std::int64_t marker,
                 std::optional<xcb_keycode_t> freed);
    // Lets go of the key, and after it of the modifiers pressed for its press that its release still
    // carries. The person's modifiers set aside around it wait for the last of these to go up.
    bool releaseKey(XcbConnection& x, const KeyboardEvent& key, xcb_keycode_t keycode, std::int64_t marker);
    // Releases the keys, in their order.
    void letGo(XcbConnection& x, const std::vector<xcb_keycode_t>& keys, std::int64_t marker);
    // Presses again the person's modifiers let go around a posted key that is now released, unless the
    // person let go of them meanwhile.
    void pressAsideAgain(XcbConnection& x, xcb_keycode_t keycode, std::int64_t marker);
    // Presses again those of the keys set aside that the person still holds.
    void pressAgain(XcbConnection& x, const std::vector<HeldKey>& keys, std::int64_t marker);
    bool postModifierKey(XcbConnection& x, std::uint64_t flag, xcb_keycode_t keycode, bool down,
                         std::int64_t marker);
    bool postClick(XcbConnection& x, const MouseButtonEvent& click, std::int64_t marker);
    bool postMedia(XcbConnection& x, const SystemDefinedEvent& media, std::int64_t marker,
                   std::optional<xcb_keycode_t> freed);
    // Whether the key's press or release must not be posted: pressed while another program holds the
    // keyboard, or released after such a press. freed: endTapGrab let go of a key, so the tap held the
    // keyboard until now.
    bool withheld(XcbConnection& x, xcb_keycode_t keycode, bool down, bool freed, std::int64_t marker);
    // Whether a program other than this one holds the keyboard. A grab of the program's own tap may have
    // begun a moment ago, its press not yet read by the tap: it ends, or the tap hands its key over to be
    // let go of, within ownGrabPatience. Only the first key of another program's grab waits that long.
    bool othersHoldKeyboard(XcbConnection& x, std::int64_t marker);
    void readServerTime();
    // Lets go of the held modifiers that are not in `flags` and presses a key of its own for each of `press`
    // the program does not hold, the person's holding it or not, runs `post`, and puts every modifier back
    // as it was; with `aside`, the person's modifiers it let go
    // stay let go and are added there instead, and with `chord`, the modifiers it pressed stay down and are
    // added there.
    bool withModifiers(XcbConnection& x, std::uint64_t flags, std::uint64_t press, std::int64_t marker,
                       const std::function<bool()>& post, std::vector<HeldKey>* aside = nullptr,
                       std::vector<Chord::Modifier>* chord = nullptr);
    // A key pressed or released on one keyboard device: the XTest one through the core request, any other
    // as that device's own event; either way with its record in the ledger.
    bool fakeOn(XcbConnection& x, const KeyDevice& device, bool down, xcb_keycode_t keycode,
                std::int64_t marker);
    // Lets go of the key on every keyboard of the person's that holds it, for good: the core keyboard takes
    // no second press of a key it counts as down, so a key posted onto the trigger that is still held would
    // never arrive. Each release is written in the ledger as a lift, and taken by a grab of the poster's
    // own so that no window sees it.
    void liftHeld(XcbConnection& x, xcb_keycode_t keycode, std::int64_t marker);
    // A Command pressed alone is held back until the next key tells whether it opens the switcher.
    bool settleCommand(XcbConnection& x, bool opensSwitcher, std::int64_t marker);
    bool fake(XcbConnection& x, std::uint8_t type, std::uint32_t detail, std::int64_t marker);

    EventLog& log_;
    const X11Display display_;
    X11Session session_;
    PostedInputLedger& ledger_;
    const std::uint64_t switcherFlag_;
    const std::chrono::milliseconds othersGrabWait_;
    std::mutex lock_; // guards the connection's use and everything below
    std::optional<X11Keyboard> keyboard_;
    bool serverTimeRead_ = false;
    std::optional<KeyboardGrabProbe> probe_; // none where the server's time could not be read
    bool othersHolding_ = false;             // another program held the keyboard at the last key pressed
    std::set<xcb_keycode_t> withheld_; // pressed while it did, not posted: their releases are not either
    std::uint64_t held_ = 0;           // modifier flags held down by posted modifier keys
    std::set<xcb_keycode_t> ownModifierKeys_;     // the keys held for held_
    bool commandPending_ = false;                 // Command is down but not pressed yet
    std::optional<xcb_keycode_t> commandStandIn_; // the key pressed for a held Command
    // The person's modifiers let go around each posted key that is down.
    std::map<xcb_keycode_t, std::vector<HeldKey>> aside_;
    Chord chord_; // the modifiers pressed for the posted key last pressed, while it is down
};

} // namespace fw
