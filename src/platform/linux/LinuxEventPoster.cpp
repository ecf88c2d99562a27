#include "platform/linux/LinuxEventPoster.h"

#include "platform/linux/PostedMediaKey.h"
#include "platform/linux/TapDelivery.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/FakeInput.h"
#include "platform/linux/x11/XButtons.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <thread>
#include <utility>
#include <variant>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace fw {

namespace {

constexpr std::int64_t tabKey = 48;
static_assert(LinuxEventPoster::othersGrabLimit + LinuxEventPoster::ownGrabPatience <
              TapDelivery::answerDeadline);
constexpr std::chrono::milliseconds probePause{2};
constexpr std::array<std::uint64_t, 4> modifierFlags{Keysyms::commandFlag, Keysyms::optionFlag,
                                                     Keysyms::controlFlag, Keysyms::shiftFlag};
constexpr std::uint64_t modifierMask =
    Keysyms::commandFlag | Keysyms::optionFlag | Keysyms::controlFlag | Keysyms::shiftFlag;

// The modifier flag a virtual key code presses; none for every other key.
std::optional<std::uint64_t> flagOfKey(std::int64_t keyCode) {
    const auto keysym = Keysyms::keysymOfKey(keyCode);
    return keysym ? Keysyms::flagOfKeysym(*keysym) : std::nullopt;
}

// Takes the master keyboard with an active grab that delivers nothing, so that a release made meanwhile
// reaches no window. Another client's grab (the tap's, ending as it answers) is waited out for a moment;
// false when it stays.
bool grabKeyboard(XcbConnection& x, std::uint16_t master) {
    constexpr int attempts = 15;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::uint32_t nothing = 0;
        const XcbReply<xcb_input_xi_grab_device_reply_t> reply{xcb_input_xi_grab_device_reply(
            x.get(),
            xcb_input_xi_grab_device(x.get(), x.root(), XCB_CURRENT_TIME, XCB_NONE, master,
                                     XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                     XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &nothing),
            nullptr)};
        if (!reply) {
            return false;
        }
        if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
            return true;
        }
        if (reply->status != XCB_GRAB_STATUS_ALREADY_GRABBED && reply->status != XCB_GRAB_STATUS_FROZEN) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace

std::uint64_t switcherFlag(SwitcherModifier modifier) {
    return modifier == SwitcherModifier::super ? Keysyms::commandFlag : Keysyms::optionFlag;
}

std::uint64_t switcherFlagFromEnvironment() {
    return switcherFlag(switcherModifierFromEnvironment());
}

LinuxEventPoster::LinuxEventPoster(EventLog& log, X11Display display, PostedInputLedger& ledger,
                                   std::uint64_t switcherFlag, std::chrono::milliseconds othersGrabWait)
    : log_(log)
    , display_(display)
    , session_(log, "Posting events", std::move(display))
    , ledger_(ledger)
    , switcherFlag_(switcherFlag)
    , othersGrabWait_(othersGrabWait) {}

bool LinuxEventPoster::post(const PostedEvent& event) {
    XcbConnection* x = session_.connection();
    if (!x || !x->xtest()) {
        return false;
    }
    const std::lock_guard guard(lock_);
    ledger_.waitOutOthersGrab(othersGrabWait_);
    X11Keyboard::keepCurrent(x->get(), keyboard_);
    readServerTime();
    const std::int64_t marker = event.sourceUserData;
    const auto freed = endTapGrab(*x, marker);
    return std::visit(
        [&](const auto& kind) {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, KeyboardEvent>) {
                return postKey(*x, kind, marker, freed);
            } else if constexpr (std::is_same_v<T, MouseButtonEvent>) {
                return postClick(*x, kind, marker);
            } else if constexpr (std::is_same_v<T, SystemDefinedEvent>) {
                return postMedia(*x, kind, marker, freed);
            } else {
                return false;
            }
        },
        event.kind);
}

void LinuxEventPoster::prepare() {
    XcbConnection* x = session_.connection();
    if (!x) {
        return;
    }
    const std::lock_guard guard(lock_);
    X11Keyboard::keepCurrent(x->get(), keyboard_);
    readServerTime();
}

void LinuxEventPoster::readServerTime() {
    if (!std::exchange(serverTimeRead_, true) && display_) {
        probe_ = KeyboardGrabProbe::start(*display_);
    }
}

bool LinuxEventPoster::withheld(XcbConnection& x, xcb_keycode_t keycode, bool down, bool freed,
                                std::int64_t marker) {
    if (!down) {
        return withheld_.erase(keycode) != 0;
    }
    // Once the tap's key is let go, the keyboard is no one's.
    const bool intoOthersGrab = !freed && held_ == 0 && othersHoldKeyboard(x, marker);
    if (!std::exchange(othersHolding_, intoOthersGrab) && intoOthersGrab) {
        log_.append("Posting events: another program holds the whole keyboard (its menu, window switcher or "
                    "screen lock, or its shortcut held down); keys are not posted until it lets go");
    }
    if (intoOthersGrab) {
        withheld_.insert(keycode);
    } else {
        withheld_.erase(keycode);
    }
    return intoOthersGrab;
}

bool LinuxEventPoster::othersHoldKeyboard(XcbConnection& x, std::int64_t marker) {
    if (!probe_) {
        return false;
    }
    const std::int64_t tries = othersHolding_ ? 1 : ownGrabPatience / probePause;
    for (std::int64_t tried = 1;; ++tried) {
        if (!probe_->held(x) || endTapGrab(x, marker)) {
            return false;
        }
        if (tried >= tries) {
            return true;
        }
        std::this_thread::sleep_for(probePause);
    }
}

std::optional<xcb_keycode_t> LinuxEventPoster::keycodeOf(XcbConnection& x,
                                                         std::optional<std::uint32_t> keysym) {
    if (!keysym) {
        return std::nullopt;
    }
    if (const auto keycode = keyboard_->keycodeOf(*keysym)) {
        return keycode;
    }
    // A symbol the keyboard lacks (F19 on most) is put on a key without symbols, and stays there.
    const auto spare = keyboard_->spareKeycode();
    if (!spare) {
        return std::nullopt;
    }
    const std::vector<xcb_keysym_t> symbols(keyboard_->keysymsPerKeycode(), *keysym);
    const auto cookie = xcb_change_keyboard_mapping_checked(x.get(), 1, *spare,
                                                            keyboard_->keysymsPerKeycode(), symbols.data());
    if (XcbReply<xcb_generic_error_t> error{xcb_request_check(x.get(), cookie)}) {
        return std::nullopt;
    }
    keyboard_ = X11Keyboard::load(x.get());
    return keyboard_->keycodeOf(*keysym);
}

std::optional<xcb_keycode_t> LinuxEventPoster::endTapGrab(XcbConnection& x, std::int64_t marker) {
    const auto grabbing = ledger_.takeGrabbingKey();
    if (!grabbing) {
        return std::nullopt;
    }
    fakeOn(x, grabbing->device, false, grabbing->keycode, marker);
    return grabbing->keycode;
}

bool LinuxEventPoster::postKey(XcbConnection& x, const KeyboardEvent& key, std::int64_t marker,
                               std::optional<xcb_keycode_t> freed) {
    auto keycode = keyboard_->keycodeToPost(key.keyCode);
    if (!keycode) {
        keycode = keycodeOf(x, Keysyms::keysymOfKey(key.keyCode));
    }
    if (!keycode || withheld(x, *keycode, key.down, freed.has_value(), marker)) {
        return false;
    }
    if (!chord_.keptBy(*keycode, key.down)) {
        letGo(x, chord_.end(), marker);
    }
    if (const auto flag = flagOfKey(key.keyCode)) {
        return postModifierKey(x, *flag, *keycode, key.down, marker);
    }
    const bool opensSwitcher = key.keyCode == tabKey && key.down && (key.flags & Keysyms::commandFlag) != 0;
    if (!settleCommand(x, opensSwitcher, marker)) {
        return false;
    }
    if (!key.down) {
        return releaseKey(x, key, *keycode, marker);
    }
    if (freed != keycode) {
        liftHeld(x, *keycode, marker);
    }
    // The person's modifiers stay let go while the key is down: pressed again sooner, they would join the
    // key's auto-repeat.
    std::vector<Chord::Modifier> chord;
    const bool ok = withModifiers(
        x, key.flags, key.flags, marker, [&] { return fake(x, XCB_KEY_PRESS, *keycode, marker); },
        &aside_[*keycode], &chord);
    chord_.pressed(*keycode, chord);
    return ok;
}

bool LinuxEventPoster::releaseKey(XcbConnection& x, const KeyboardEvent& key, xcb_keycode_t keycode,
                                  std::int64_t marker) {
    const auto chord = chord_.release(keycode, key.flags);
    letGo(x, chord.before, marker);
    std::vector<xcb_keycode_t> order{keycode};
    std::ranges::copy(chord.after, std::back_inserter(order));
    const auto post = [&] {
        bool ok = true;
        for (const xcb_keycode_t up : order) {
            const auto aside = aside_.find(keycode);
            if (up == order.back() && aside != aside_.end() && ledger_.hasReader()) {
                // Handed over before the last release: the tap may read it as soon as the server has it.
                ledger_.pressAgainAfter(up, {std::move(aside->second), marker});
                aside_.erase(aside);
            }
            ok = fake(x, XCB_KEY_RELEASE, up, marker) && ok;
        }
        return ok;
    };
    const bool ok = withModifiers(x, key.flags, 0, marker, post);
    pressAsideAgain(x, keycode, marker);
    return ok;
}

void LinuxEventPoster::letGo(XcbConnection& x, const std::vector<xcb_keycode_t>& keys, std::int64_t marker) {
    for (const xcb_keycode_t key : keys) {
        fake(x, XCB_KEY_RELEASE, key, marker);
    }
}

void LinuxEventPoster::pressAsideAgain(XcbConnection& x, xcb_keycode_t keycode, std::int64_t marker) {
    const auto found = aside_.find(keycode);
    if (found == aside_.end()) {
        return;
    }
    pressAgain(x, found->second, marker);
    aside_.erase(found);
}

void LinuxEventPoster::pressAgain(XcbConnection& x, const std::vector<HeldKey>& keys, std::int64_t marker) {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!ledger_.takeAside(it->keycode)) {
            continue; // the person let go of it meanwhile
        }
        for (const KeyDevice& device : it->devices) {
            fakeOn(x, device, true, it->keycode, marker);
        }
    }
}

bool LinuxEventPoster::postModifierKey(XcbConnection& x, std::uint64_t flag, xcb_keycode_t keycode, bool down,
                                       std::int64_t marker) {
    if (flag == Keysyms::commandFlag) {
        if (down) {
            held_ |= flag;
            commandPending_ = !commandStandIn_;
            return true;
        }
        if (!settleCommand(x, false, marker)) {
            return false;
        }
        held_ &= ~flag;
        // Without a press of its own before, the release goes out as the key's, like any other modifier's.
        const auto standIn = commandStandIn_.value_or(keycode);
        commandStandIn_.reset();
        ownModifierKeys_.erase(standIn);
        return fake(x, XCB_KEY_RELEASE, standIn, marker);
    }
    held_ = down ? held_ | flag : held_ & ~flag;
    if (down) {
        ownModifierKeys_.insert(keycode);
    } else {
        ownModifierKeys_.erase(keycode);
    }
    return fake(x, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, marker);
}

bool LinuxEventPoster::settleCommand(XcbConnection& x, bool opensSwitcher, std::int64_t marker) {
    if (!commandPending_) {
        return true;
    }
    commandPending_ = false;
    commandStandIn_ = keyboard_->keycodeOfFlag(opensSwitcher ? switcherFlag_ : Keysyms::commandFlag);
    if (!commandStandIn_) {
        return false;
    }
    ownModifierKeys_.insert(*commandStandIn_);
    return fake(x, XCB_KEY_PRESS, *commandStandIn_, marker);
}

bool LinuxEventPoster::withModifiers(XcbConnection& x, std::uint64_t flags, std::uint64_t press,
                                     std::int64_t marker, const std::function<bool()>& post,
                                     std::vector<HeldKey>* aside, std::vector<Chord::Modifier>* chord) {
    // Lock keys toggle when pressed: they neither take part nor are touched.
    const auto isModifier = [&](xcb_keycode_t keycode) {
        return (keyboard_->modifierBitsOf(keycode) & ~keyboard_->lockBits()) != 0 &&
               !ownModifierKeys_.contains(keycode);
    };
    std::uint64_t persons = 0; // of `flags`, held by the person
    std::set<xcb_keycode_t> busy;
    std::vector<HeldKey> stray;
    std::vector<HeldKey> waiting; // set aside around an earlier key, not pressed again yet: let go already
    {
        const auto pressing = ledger_.holdPressingAgain();
        waiting = ledger_.takeWaiting();
        for (HeldKey& key : heldKeys(x, isModifier)) {
            busy.insert(key.keycode);
            const auto flag = Keysyms::flagOfKeysym(keyboard_->keysymAt(key.keycode));
            if (flag && (flags & *flag) != 0) {
                persons |= *flag;
            } else {
                if (key.devices.empty() && x.xinput()) {
                    continue; // held by no keyboard: its release waits behind a grab that holds the keyboard
                }
                if (key.devices.empty()) {
                    key.devices.push_back({0, true}); // the server did not say: the core keyboard lets go
                }
                stray.push_back(std::move(key));
            }
        }
    }
    bool ok = true;
    const auto each = [&](const HeldKey& key, bool press) {
        for (const KeyDevice& device : key.devices) {
            ok = fakeOn(x, device, press, key.keycode, marker) && ok;
        }
    };
    for (const HeldKey& key : stray) {
        if (aside) {
            ledger_.setAside(key.keycode);
        }
        each(key, false);
    }
    std::vector<Chord::Modifier> pressed;
    for (const std::uint64_t flag : modifierFlags) {
        if ((press & flag) == 0 || (held_ & flag) != 0) {
            continue;
        }
        // The person's own key may come up at any moment, its release even queued in the server already:
        // the chord holds a key of its own, one the person does not hold, so that it keeps the flag.
        const auto keys = keyboard_->keycodesOfFlag(flag);
        const auto free = std::ranges::find_if(keys, [&](xcb_keycode_t key) { return !busy.contains(key); });
        if (free == keys.end() && (persons & flag) != 0) {
            continue; // every key of it held: only the person's can hold it
        }
        const auto keycode = free != keys.end() ? std::optional(*free) : std::nullopt;
        if (keycode && fake(x, XCB_KEY_PRESS, *keycode, marker)) {
            pressed.push_back({*keycode, flag});
        } else {
            ok = false;
        }
    }
    ok = ok && post();
    if (chord) {
        *chord = pressed;
    }
    for (auto it = pressed.rbegin(); !chord && it != pressed.rend(); ++it) {
        fake(x, XCB_KEY_RELEASE, it->key, marker);
    }
    if (aside) {
        aside->insert(aside->end(), waiting.begin(), waiting.end());
        aside->insert(aside->end(), stray.begin(), stray.end());
        return ok;
    }
    for (auto it = stray.rbegin(); it != stray.rend(); ++it) {
        each(*it, true);
    }
    pressAgain(x, waiting, marker);
    return ok;
}

void LinuxEventPoster::liftHeld(XcbConnection& x, xcb_keycode_t keycode, std::int64_t marker) {
    if (!x.xinput()) {
        return;
    }
    for (const HeldKey& key : heldKeys(x, [&](xcb_keycode_t held) { return held == keycode; })) {
        for (const KeyDevice& device : key.devices) {
            if (device.synthetic) {
                continue; // a posted press of a key the XTest keyboard holds arrives as its repeat
            }
            const bool grabbed = grabKeyboard(x, device.master);
            fakeOn(x, device, false, keycode, marker);
            if (grabbed) {
                xcb_input_xi_ungrab_device(x.get(), XCB_CURRENT_TIME, device.master);
            }
        }
    }
}

bool LinuxEventPoster::fakeOn(XcbConnection& x, const KeyDevice& device, bool down, xcb_keycode_t keycode,
                              std::int64_t marker) {
    // The program's own, whatever it posts.
    return fakeKeyOn(x, ledger_, device, down, keycode, device.synthetic ? marker : kSyntheticKeyMarker);
}

bool LinuxEventPoster::postClick(XcbConnection& x, const MouseButtonEvent& click, std::int64_t marker) {
    if (click.button < 0) {
        return false;
    }
    letGo(x, chord_.end(), marker);
    if (!settleCommand(x, false, marker)) {
        return false;
    }
    if (click.down) {
        const auto moved = xcb_test_fake_input_checked(x.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME,
                                                       x.root(), static_cast<std::int16_t>(click.location.x),
                                                       static_cast<std::int16_t>(click.location.y), XCB_NONE);
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(x.get(), moved)}) {
            return false;
        }
    }
    const auto type = static_cast<std::uint8_t>(click.down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE);
    const auto button = xButton(click.button);
    return withModifiers(x, click.flags, click.flags, marker, [&] { return fake(x, type, button, marker); });
}

bool LinuxEventPoster::postMedia(XcbConnection& x, const SystemDefinedEvent& media, std::int64_t marker,
                                 std::optional<xcb_keycode_t> freed) {
    const auto key = postedMediaKey(media);
    const auto keycode = key ? keycodeOf(x, key->keysym) : std::nullopt;
    if (!keycode || withheld(x, *keycode, key->down, freed.has_value(), marker)) {
        return false;
    }
    letGo(x, chord_.end(), marker);
    if (!settleCommand(x, false, marker)) {
        return false;
    }
    // The desktop takes a volume or brightness key only alone, or with Shift and Alt for fine steps: the
    // person's modifiers (the chord that fired the binding) are let go of around it.
    const std::uint64_t flags = media.modifierFlags & modifierMask;
    return withModifiers(x, flags, flags, marker, [&] {
        return fake(x, key->down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *keycode, marker);
    });
}

bool LinuxEventPoster::fake(XcbConnection& x, std::uint8_t type, std::uint32_t detail, std::int64_t marker) {
    return fakeInput(x, ledger_, type, detail, marker);
}

} // namespace fw
