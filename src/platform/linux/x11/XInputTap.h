#pragma once

#include "log/EventLog.h"
#include "platform/InputTap.h"
#include "platform/linux/TapDelivery.h"
#include "platform/linux/keys/DesktopShortcut.h"
#include "platform/linux/x11/KeyRepeat.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "platform/linux/x11/TappedInput.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "platform/linux/x11/XSettingsDoubleClick.h"
#include "platform/linux/x11/XcbConnection.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xinput.h>

namespace fw {

// One tap on the X server, with a connection and a thread of its own. It observes every key and button
// from XInput 2's raw events, which reach it whatever other clients grab, and drops nothing of those. An
// active tap also claims the presses it may drop with synchronous passive grabs on the root window: the
// server then holds the keyboard (or pointer) until the callback answers, and the press is either
// swallowed or replayed to the window that would have had it. A swallowed key press keeps the grab only
// until someone lets go of the key in the server: the poster when it posts (see PostedInputLedger), the tap
// itself otherwise. The key's release and repeats then never reach a window, and keys typed while it is
// held reach the focused one; the person's release still comes as a raw event, and the tap makes the key's
// auto-repeat in the server's stead, at the pace the server had when the tap first did so. A key typed while
// the callback answers, before the key is let go, stays with the grab until the swallowed key comes up. The
// tap grabs nothing more, so the desktop keeps its own shortcuts, but for the chords a person holds part of
// (see followPersonsModifiers). Nor does it claim the chords the desktop names as its own shortcuts as they
// are now (setDesktopShortcuts), which a window manager may grab below the root, where the tap's grab would
// come first: those are only seen, as those it grabs on the root. Those the desktop names as grabbed on the
// root (Xfce's, LXQt's) are asked for all the same, since the server tells whether the desktop holds them:
// their names serve the log, and each change of them asks again. A callback that does not answer within
// TapDelivery::answerDeadline has its press replayed, and the tap turns itself off and reports
// tapDisabledByTimeout.
class XInputTap final : public InputTap::Handle {
public:
    // The taps of one maker, so that all their grabs can be let go at once and all follow the desktop's
    // shortcuts. A tap joins it when made, with its grabs let go while the roster's are and the roster's
    // desktop shortcuts, and leaves it when destroyed; the others then ask again for the chords they were
    // refused, which it may have held.
    struct Roster {
        std::mutex lock; // guards released, desktopShortcuts and taps
        bool released = false;
        std::vector<DesktopShortcut> desktopShortcuts;
        std::set<XInputTap*> taps;
        // Where the taps tell the raw key and button events they read; none: not told.
        TappedInput* tappedInput = nullptr;

        // What each tap's grabs hold: the server refuses a tap a press another tap of the program holds (the
        // editor's detection of a button the bindings' tap claims), which is then not another program's.
        struct Claim {
            std::uint32_t type = 0; // XCB_INPUT_GRAB_TYPE_KEYCODE or _BUTTON
            std::uint32_t detail = 0;
            std::vector<std::uint32_t> modifiers; // sorted, with the lock keys' combinations
        };
        // Guards claims; apart from lock, which a release of the grabs holds while the taps follow it.
        std::mutex claimsLock;
        std::map<const XInputTap*, std::vector<Claim>> claims;
    };

    XInputTap(std::unique_ptr<XcbConnection> x, std::string display, const InputTap::Options& options,
              Executor& thread, InputTap::Callback callback, PostedInputLedger& ledger, EventLog& log,
              std::shared_ptr<Roster> roster = nullptr);
    ~XInputTap() override;
    XInputTap(const XInputTap&) = delete;
    XInputTap& operator=(const XInputTap&) = delete;

    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    void setSwallowable(const InputTap::Swallowable& swallowable) override;

    // The chords the desktop keeps for its own shortcuts now: the grabs let go of those among them and
    // take those it no longer keeps (see waitUntilInForce).
    void setDesktopShortcuts(std::vector<DesktopShortcut> shortcuts);

    // Lets go of every grab, whatever the tap is asked to claim, or takes them back. Every press the server
    // holds for a grab let go is answered before the grabs count as let go (see waitUntilInForce).
    void setGrabsReleased(bool released);
    // Asks again for the chords the server refused, as when the bindings are loaded again.
    void askRefusedAgain();

    // Waits until the server has the grabs of the latest enabling, swallowable set, desktop shortcuts and
    // release; false when the deadline passed first. Any thread but a callback's.
    bool waitUntilInForce(std::chrono::milliseconds deadline) const;

private:
    struct Grab {
        std::uint8_t type = 0; // XCB_INPUT_GRAB_TYPE_KEYCODE or _BUTTON
        std::uint32_t detail = 0;
        std::vector<std::uint32_t> modifiers; // sorted
        std::uint16_t device = XCB_INPUT_DEVICE_ALL_MASTER;
        bool operator==(const Grab&) const = default;
    };
    // A grab the server holds: what was asked for, and of it the modifier combinations given, which leave out
    // every chord another client holds.
    struct Held {
        Grab asked;
        std::vector<std::uint32_t> given;              // sorted
        std::vector<std::uint32_t> refusedChords = {}; // their modifiers, lock keys aside
    };
    // A press whose raw event came first and whose grabbed event should follow.
    struct Awaited {
        bool isKey = true;
        std::uint32_t detail = 0;
        std::uint32_t modifiers = 0; // held with it, lock keys aside
        InputEvent event;
    };

    // A swallowed key the tap let go of for the person, whose repeats it makes until they let go.
    struct Repeating {
        xcb_keycode_t keycode = 0;
        std::uint16_t source = 0;
        std::chrono::steady_clock::time_point next;
    };

    // Everything below runs on the tap's own thread.
    void run();
    XcbReply<xcb_generic_event_t> nextEvent();
    void selectRawEvents();
    // Tells the program's own devices and asks every device's identity, whose answers learnIdentities reads
    // once the grabs are asked for: each device is known before its first key, which the server holds back
    // meanwhile, without a round trip more before the grabs. One plugged in later is learnt when the server
    // tells of it.
    void learnDevices();
    void learnIdentities();
    // Follows keyboards plugged in or out (a laptop docked), so that the chords a person holds part of are
    // claimed on each keyboard they have now.
    void followHierarchy();
    void followControl();
    // Claims the swallowable presses the desktop does not keep, unless the server holds exactly those
    // already; of those it holds, only the grabs that changed are let go of and asked for again, so that a
    // press whose grab stays never slips past it meanwhile. Once the bindings are loaded again (after each
    // save), the grabs with chords other programs held are asked for again too, as they are: the server
    // replaces each in one request, and a chord another program let go of since is claimed.
    void grab();
    void ungrab();
    bool isChordOf(const DesktopShortcut& shortcut, const InputTap::Swallowable::Press& key) const;
    // Of a key's chord by its modifier bits, lock keys aside.
    bool isChordOf(const DesktopShortcut& shortcut, xcb_keycode_t keycode, std::uint32_t chord) const;
    // The shortcut the desktop grabs itself for the whole screen on that chord of the grab, if its
    // settings name one.
    const DesktopShortcut* rootShortcutOf(const Grab& grab, std::uint32_t chord,
                                          const std::vector<DesktopShortcut>& shortcuts) const;
    // Whether the desktop keeps the key with its flags for one of its shortcuts; the log says so once for
    // each shortcut, until the desktop lets go of it.
    bool keptByDesktop(const InputTap::Swallowable::Press& key,
                       const std::vector<DesktopShortcut>& shortcuts);
    // Forgets the shortcuts told as kept that the desktop let go of; the log says so of those whose key is
    // claimed now.
    void tellFreed(const std::vector<DesktopShortcut>& shortcuts,
                   const std::vector<InputTap::Swallowable::Press>& claimed);
    // Starts reading the server's auto-repeat once the tap first claims a key, on a connection and a thread
    // of its own: the keys pressed as the grabs come into force are read meanwhile, and only a swallowed
    // press that must know whether it repeats waits for the answer. A tap that never claims a key never needs
    // it.
    void readRepeatAhead();
    // The auto-repeat read ahead, once it has come (waiting for it if it is on its way).
    const std::optional<KeyRepeat>& repeat();
    void answerHeldPresses();
    // A grab asked for, with the core grabs of its chords that tried whether another client holds them.
    struct Asked {
        xcb_input_xi_passive_grab_device_cookie_t grab{};
        std::vector<xcb_void_cookie_t> probes;
    };
    // Core grabs of the grab's chords on the root, each let go of at once: the server refuses one that
    // another client holds.
    std::vector<xcb_void_cookie_t> probeCoreGrabs(const Grab& grab);
    // The grab's modifier combinations whose probe the server refused.
    std::vector<std::uint32_t> heldByOthers(const Grab& grab, const std::vector<xcb_void_cookie_t>& probes);
    Asked requestGrab(const Grab& grab);
    // The modifier combinations of the grab that another client holds. The server refuses an XInput grab
    // only where another XInput grab holds the combination, and keeps a core grab of it beside it, so a
    // window manager's core grab on the root (marco's, openbox's) is found by a core grab of our own, which
    // it refuses.
    std::vector<std::uint32_t> refusedCombinations(const Grab& grab, const Asked& asked);
    // Every grab asked for at once and the answers read after: one round trip however many there are.
    std::vector<Held> requestGrabs(std::vector<Grab> grabs);
    // What the server gave of a grab: a chord is the unit, so one refused in any of its lock combinations is
    // let go of in all of them, and stays the other client's whether Caps Lock is on or not.
    Held keepGiven(Grab grab, const Asked& asked);
    void releaseCombinations(const Grab& grab, const std::vector<std::uint32_t>& modifiers);
    void releaseGrab(const Held& held);
    // Says once of each bound chord another program holds that it is only seen, and of each told so that it
    // is claimed again once the other program let go of it; where the desktop's settings name the shortcut
    // of its own that holds the chord, by that shortcut.
    void tellRefused(const InputTap::Swallowable& swallowable, const std::vector<DesktopShortcut>& shortcuts);
    // Claims every chord also without the modifiers the person holds, for as long as they hold them: the
    // poster lets go of those around a key it posts, and a chord begun again before they are pressed again
    // (Control held, P tapped twice fast) would otherwise slip past its grab to the window. These grabs
    // hold the person's own keyboards, not the master: a press they take holds its keyboard until answered,
    // and the program's keys posted meanwhile (the release of the key the first chord posted) must still
    // reach the window. The XTest keyboard is not among them, being the one the program posts through.
    void followPersonsModifiers();
    void releaseStandIns();
    void handle(const xcb_generic_event_t* event);
    void onRaw(const xcb_input_raw_key_press_event_t& raw, bool isKey, bool down);
    // A raw release of a person's keyboard that a grab of the tap's floats off its master.
    void onFloatingRelease(const xcb_input_raw_key_press_event_t& raw);
    void onGrabbed(const xcb_input_key_press_event_t& pressed, bool isKey);
    void onGrabbedRelease(const xcb_input_key_press_event_t& released, bool isKey);
    // Lets the server go on after a grabbed press: replays it, or swallows it, the press that starts the
    // keyboard's grab with the keyboard held again at its next event (see answerSwallowedKey). An answer
    // given in time runs it on the callback's thread, the moment it is given, while the tap's thread waits
    // and touches nothing: the key's release and the grab's end then come before the requests of the action
    // the press fired (a window move), not among them, as they would once the tap's thread had woken.
    void answerGrabbed(std::uint16_t device, std::optional<std::uint16_t> pairedKeyboard, bool starts,
                       bool swallow);
    // Answers the swallowed press that began the keyboard's grab further: lets go of the key in the server,
    // so that the grab ends, unless the poster did or a key typed meanwhile waits behind the press.
    void answerSwallowedKey(const xcb_input_key_press_event_t& pressed);
    // The first key event the server handed the tap since it last read, if any; what it read is kept for
    // later.
    struct KeyEventSeen {
        std::uint32_t keycode = 0;
        bool down = false;
    };
    std::optional<KeyEventSeen> waitingKeyEvent();
    // Reads every event the server has made so far into early_, after one round trip; answers how many
    // came.
    std::size_t readAhead();
    // Tells the ledger of the person's releases of these keys among the events read ahead.
    void letGoAhead(const std::vector<std::uint32_t>& keycodes);
    // An XInput event's type; none for every other event.
    std::optional<std::uint16_t> xinputEventType(const xcb_generic_event_t* event) const;
    void allow(std::uint16_t device, std::uint8_t mode);
    // The master keyboard paired with the pointer, which a claimed click holds too.
    std::optional<std::uint16_t> pairedKeyboard(std::uint16_t pointer) const;
    void stopRepeating(xcb_keycode_t keycode, bool down);
    void repeatHeldKey();
    int untilNextRepeat() const;
    void flushAwaited();
    // A claimed press another client's grab took: one made on the root after the tap's (a window manager
    // started or restarted later) comes first. Tried with core grabs of the chord as a first grab is, it
    // is then let go of and said; a press the whole keyboard's grab took (a menu's) leaves it claimed.
    void leaveToLaterGrab(const Awaited& lost);
    bool claimed(bool isKey, std::uint32_t detail) const;
    // Tells the roster what the grabs hold now.
    void publishClaims();
    // Lets go of every grab and has the roster's other taps ask again for the chords they were refused.
    // Once the thread has ended.
    void leaveRoster();
    // Whether another tap of the roster holds the grab's chord.
    bool claimedByAnotherTap(const Grab& grab, std::uint32_t chord) const;
    // The person's press of a bound chord another program grabs, which the tap only sees: that program's
    // grab holds the keyboard until the key is up, which the poster waits for (see PostedInputLedger).
    void followOthersGrab(std::uint32_t keycode, std::uint32_t modifiers);
    // An event with its poster's mark (0: not the program's).
    std::optional<InputEvent> keyEvent(xcb_keycode_t keycode, bool down, bool repeat, std::uint16_t source,
                                       std::int64_t mark);
    std::optional<InputEvent> buttonEvent(std::uint32_t button, bool down, Point at, std::uint16_t source,
                                          std::int64_t mark);
    Point pointer() const;
    // Who pressed or let go of a key: the person, the program on its XTest keyboard, or the program on the
    // person's own keyboard (a lift).
    enum class Holder : std::uint8_t { person, program, lift };
    void press(std::uint32_t keycode, bool down, Holder by);
    // The modifiers the server holds, which decide what its grabs take.
    std::uint16_t heldModifierBits() const;
    // Whether the person holds a key down, though the program may have let go of it for them.
    bool personHolds(std::size_t keycode) const;
    std::uint16_t personsModifierBits() const;
    // The modifiers an event carries: the program's own events carry every one held, as the server has
    // them; the person's only those they hold, not those only the program's presses hold down (the app
    // switcher's, a posted chord's).
    std::uint64_t heldFlags(bool own) const;
    std::uint64_t senderID(std::uint16_t source);
    xcb_input_xi_get_property_cookie_t askDeviceNode(std::uint16_t device);
    std::uint64_t registryIDOf(xcb_input_xi_get_property_cookie_t asked);
    std::int64_t ownMark(bool isKey, std::uint32_t detail, bool down, std::uint16_t source);
    // Whether a key event from a keyboard is the poster's letting go of a key the person holds there, or its
    // pressing that key again; its record is then spent.
    bool lifted(std::uint32_t keycode, bool down, std::uint16_t source);
    // Keeps the modifiers the poster let go around a posted key in step with the person's hands: a release of
    // the person's own means they let go of it, a posted key's release brings back those set aside around it
    // (own: the program made the event).
    void followAside(std::uint32_t keycode, bool down, bool own, std::uint16_t source);
    // Presses again the person's keys the poster let go around a posted key whose release the tap just read,
    // unless the tap read their own release before it.
    void pressWaitingAgain(std::uint32_t keycode);
    // Whether a grab of the person's modifiers holds one of their keyboards, by a press read ahead: the
    // keyboard is off its master until the grab ends.
    bool standInHoldsAKeyboard() const;
    // The press that began the keyboard's grab was replayed or let go of.
    void grabEnded();
    // Presses again what waited for the grab to end, if anything did.
    void pressAgainAfterGrab();
    bool wants(InputEventType type) const;
    void timedOut();
    void wake() const;

    std::unique_ptr<XcbConnection> x_;
    const std::string display_;
    const InputTap::Options options_;
    TapDelivery delivery_;
    PostedInputLedger& ledger_;
    EventLog& log_;
    std::shared_ptr<Roster> roster_;
    TappedInput* tappedInput_ = nullptr; // the roster's, while this tap reads them
    int reader_ = 0;                     // this tap, as the ledger knows it
    int tappedInputReader_ = 0;          // this tap, as they know it
    int wakeFd_ = -1;

    mutable std::mutex control_; // guards everything up to the condition variable
    bool enabled_ = false;
    bool released_ = false;
    InputTap::Swallowable swallowable_;
    std::vector<DesktopShortcut> desktopShortcuts_;
    // Set by each swallowable set (the bindings were loaded again) and each change of the desktop's
    // shortcuts.
    bool askRefusedAgain_ = false;
    std::uint64_t asked_ = 0;   // counts the changes of enabled_, released_, swallowable_, desktopShortcuts_
    std::uint64_t applied_ = 0; // the last of them the grabs follow
    bool stop_ = false;
    mutable std::condition_variable inForce_;

    // The tap thread's own.
    X11Keyboard keyboard_;
    XSettingsDoubleClick doubleClick_{*x_}; // the speed the person's clicks are counted at
    std::vector<DesktopShortcut> toldKept_; // the desktop's shortcuts the log told keep a bound key
    // The bound chords the log told another program holds, each with the desktop's shortcut told as holding
    // it (empty where none was).
    std::map<std::string, std::string> toldRefused_;
    std::array<bool, 256> pressed_{};
    std::array<bool, 256> programs_{}; // of pressed_, down only because the program pressed them
    // Let go of by the program while the person holds them: on the XTest keyboard, or lifted on their own.
    std::array<bool, 256> lent_{};
    std::vector<Held> grabs_;     // those the server holds, in part where other clients hold chords of theirs
    std::vector<Grab> requested_; // those last asked for
    // The claimed keys with the modifiers each is claimed with, lock keys aside.
    std::vector<std::pair<xcb_keycode_t, std::uint32_t>> chords_;
    std::vector<std::pair<xcb_keycode_t, std::uint32_t>> keptChords_; // bound, the desktop's: seen only
    std::vector<Held> standIns_;    // held for chords without the person's modifiers
    std::uint16_t standInsFor_ = 0; // the person's modifiers they were made for
    bool grabbing_ = false;
    std::optional<xcb_keycode_t> grabbingKey_; // the key whose press holds the keyboard's grab
    // A posted key whose release the person's keys set aside wait for, to be pressed again once the grab
    // that holds their keyboard ends.
    std::optional<std::uint32_t> pressAgainAfterGrab_;
    std::optional<Awaited> awaited_;
    std::deque<XcbReply<xcb_generic_event_t>> early_; // read ahead while the keyboard was held, not handled
    std::optional<KeyRepeat> repeat_;                 // read once a key is claimed
    std::future<KeyRepeat> repeatComing_;
    std::optional<Repeating> repeating_;
    std::set<std::uint16_t> xtestDevices_;
    std::vector<std::uint16_t> keyboards_;                   // the slave keyboards but the XTest ones
    std::map<std::uint16_t, std::uint16_t> pairedKeyboards_; // master pointer to its master keyboard
    std::map<std::uint16_t, std::uint64_t> senders_;
    std::vector<std::pair<std::uint16_t, xcb_input_xi_get_property_cookie_t>> identitiesAsked_;
    std::uint32_t lastButton_ = 0;
    std::chrono::steady_clock::time_point lastClick_{};
    std::int64_t clicks_ = 0;

    std::thread worker_; // last: it starts once everything above is ready
};

} // namespace fw
