#include "platform/linux/x11/XInputTap.h"

#include "platform/linux/MouseButtons.h"
#include "platform/linux/ShortTimeSlice.h"
#include "platform/linux/evdev/LinuxDeviceRegistry.h"
#include "platform/linux/keys/ChordName.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/x11/FakeInput.h"
#include "platform/linux/x11/ServerGrab.h"
#include "platform/linux/x11/XButtons.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

using Kind = PostedInputLedger::Kind;

// The double-click speed where the desktop publishes none, as the mouse engine's.
constexpr double defaultDoubleClickSeconds = 0.5;

// Every combination of the lock bits added to the modifiers, so that Caps Lock or Num Lock never hides a
// press from its grab.
Point pointOf(const xcb_input_key_press_event_t& event) {
    return {static_cast<double>(event.root_x) / 65536.0, static_cast<double>(event.root_y) / 65536.0};
}

std::vector<std::uint32_t> withLocks(std::uint32_t modifiers, std::uint32_t locks) {
    std::vector<std::uint32_t> combinations;
    for (std::uint32_t subset = locks;; subset = (subset - 1) & locks) {
        combinations.push_back(modifiers | subset);
        if (subset == 0) {
            break;
        }
    }
    return combinations;
}

// The grab among these (XInputTap's held grabs) that holds the press with exactly these modifiers; none when
// no grab does.
template <typename Grabs>
auto givenOf(Grabs& grabs, std::uint32_t type, std::uint32_t detail, std::uint32_t modifiers)
    -> decltype(&*grabs.begin()) {
    const auto held = std::ranges::find_if(grabs, [&](const auto& each) {
        return each.asked.type == type && each.asked.detail == detail &&
               std::ranges::binary_search(each.given, modifiers);
    });
    return held != grabs.end() ? &*held : nullptr;
}

} // namespace

XInputTap::XInputTap(std::unique_ptr<XcbConnection> x, std::string display, const InputTap::Options& options,
                     Executor& thread, InputTap::Callback callback, PostedInputLedger& ledger, EventLog& log,
                     std::shared_ptr<Roster> roster)
    : x_(std::move(x))
    , display_(std::move(display))
    , options_(options)
    , delivery_(thread, std::move(callback))
    , ledger_(ledger)
    , log_(log)
    , roster_(std::move(roster))
    , wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (roster_) {
        const std::lock_guard guard(roster_->lock);
        roster_->taps.insert(this);
        released_ = roster_->released;
        desktopShortcuts_ = roster_->desktopShortcuts;
        tappedInput_ = roster_->tappedInput;
    }
    reader_ = ledger_.addReader();
    if (options_.mode == InputTap::Mode::active) {
        // The server holds the keyboard until the callback answers: its thread is on the key's path.
        thread.post([] { askShortTimeSlice(); });
    }
    // Selected before the tap is handed over, so that it sees every key pressed from then on, however late
    // its thread starts: the recorder asks for keys the moment it has the tap.
    keyboard_ = X11Keyboard::load(x_->get());
    learnDevices();
    selectRawEvents();
    if (tappedInput_) {
        // In force: the keymap was read after it was selected.
        tappedInputReader_ = tappedInput_->tapStarted();
    }
    worker_ = std::thread([this] { run(); });
}

XInputTap::~XInputTap() {
    if (roster_) {
        const std::lock_guard guard(roster_->lock);
        roster_->taps.erase(this);
    }
    delivery_.remove();
    {
        const std::lock_guard guard(control_);
        stop_ = true;
    }
    wake();
    worker_.join();
    if (tappedInput_) {
        tappedInput_->tapStopped(tappedInputReader_);
    }
    ledger_.removeReader(reader_);
    if (grabbingKey_) {
        ledger_.setGrabbingKey(std::nullopt); // the grab ends with the connection
    }
    leaveRoster();
    ::close(wakeFd_);
}

void XInputTap::leaveRoster() {
    if (!roster_) {
        return;
    }
    // Let go of now, not once the server reads that the connection closed: the other taps ask at once.
    ungrab();
    const XcbReply<xcb_get_input_focus_reply_t> roundTrip{
        xcb_get_input_focus_reply(x_->get(), xcb_get_input_focus(x_->get()), nullptr)};
    {
        const std::lock_guard guard(roster_->claimsLock);
        roster_->claims.erase(this);
    }
    const std::lock_guard guard(roster_->lock);
    for (XInputTap* tap : roster_->taps) {
        tap->askRefusedAgain();
    }
}

void XInputTap::setEnabled(bool enabled) {
    {
        const std::lock_guard guard(control_);
        enabled_ = enabled;
        ++asked_;
    }
    wake();
}

bool XInputTap::isEnabled() const {
    const std::lock_guard guard(control_);
    return enabled_;
}

void XInputTap::setSwallowable(const InputTap::Swallowable& swallowable) {
    {
        const std::lock_guard guard(control_);
        swallowable_ = swallowable;
        askRefusedAgain_ = true;
        ++asked_;
    }
    wake();
}

void XInputTap::setDesktopShortcuts(std::vector<DesktopShortcut> shortcuts) {
    {
        const std::lock_guard guard(control_);
        desktopShortcuts_ = std::move(shortcuts);
        askRefusedAgain_ = true; // the desktop may have let go of a chord it grabs itself, or taken one
        ++asked_;
    }
    wake();
}

void XInputTap::setGrabsReleased(bool released) {
    {
        const std::lock_guard guard(control_);
        released_ = released;
        ++asked_;
    }
    wake();
}

void XInputTap::askRefusedAgain() {
    {
        const std::lock_guard guard(control_);
        askRefusedAgain_ = true;
        ++asked_;
    }
    wake();
}

bool XInputTap::waitUntilInForce(std::chrono::milliseconds deadline) const {
    std::unique_lock wait(control_);
    return inForce_.wait_for(wait, deadline, [this] { return applied_ == asked_; });
}

void XInputTap::wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void XInputTap::run() {
    if (options_.mode == InputTap::Mode::active) {
        askShortTimeSlice();
    }
    followControl();
    learnIdentities();
    while (true) {
        {
            const std::lock_guard guard(control_);
            if (stop_) {
                break;
            }
        }
        followControl();
        while (XcbReply<xcb_generic_event_t> event = nextEvent()) {
            handle(event.get());
            followPersonsModifiers();
        }
        repeatHeldKey();
        x_->flush();
        if (x_->broken()) {
            log_.append(
                "Input tap: the connection to the X server broke; keys and clicks are no longer seen");
            break;
        }
        pollfd fds[] = {{x_->fileDescriptor(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(fds, 2, untilNextRepeat());
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd_, &drained, sizeof drained);
    }
}

XcbReply<xcb_generic_event_t> XInputTap::nextEvent() {
    if (early_.empty()) {
        return XcbReply<xcb_generic_event_t>{xcb_poll_for_event(x_->get())};
    }
    auto event = std::move(early_.front());
    early_.pop_front();
    return event;
}

void XInputTap::selectRawEvents() {
    // The keyboards that come and go are told to every device's selection only.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
        xcb_input_event_mask_t hierarchyHead;
        std::uint32_t hierarchy;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             TappedInput::rawEvents,
             {XCB_INPUT_DEVICE_ALL, 1},
             XCB_INPUT_XI_EVENT_MASK_HIERARCHY};
    xcb_input_xi_select_events(x_->get(), x_->root(), 2, &select.head);
    // A new settings daemon announces itself to the root's structure.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_->get(), x_->root(), XCB_CW_EVENT_MASK, &mask);
    // Keys already held when the tap starts still count as modifiers.
    const XcbReply<xcb_query_keymap_reply_t> keymap{
        xcb_query_keymap_reply(x_->get(), xcb_query_keymap(x_->get()), nullptr)};
    for (std::size_t code = 0; keymap && code < pressed_.size(); ++code) {
        pressed_[code] = (keymap->keys[code / 8] >> (code % 8) & 1) != 0;
    }
}

void XInputTap::learnDevices() {
    xcb_connection_t* c = x_->get();
    const XcbReply<xcb_input_xi_query_device_reply_t> devices{
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr)};
    xtestDevices_.clear();
    keyboards_.clear();
    pairedKeyboards_.clear();
    if (!devices) {
        return;
    }
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem;
         xcb_input_xi_device_info_next(&it)) {
        const std::string_view name(xcb_input_xi_device_info_name(it.data), it.data->name_len);
        if (name.find("XTEST") != std::string_view::npos) {
            xtestDevices_.insert(it.data->deviceid);
        } else if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_KEYBOARD) {
            keyboards_.push_back(it.data->deviceid);
        } else if (it.data->type == XCB_INPUT_DEVICE_TYPE_MASTER_POINTER) {
            pairedKeyboards_[it.data->deviceid] = it.data->attachment;
        }
        identitiesAsked_.emplace_back(it.data->deviceid, askDeviceNode(it.data->deviceid));
    }
}

void XInputTap::followHierarchy() {
    const auto before = keyboards_;
    // A device number a device that went leaves may come back with another: every identity is asked again.
    senders_.clear();
    learnDevices();
    learnIdentities();
    if (keyboards_ != before) {
        releaseStandIns(); // claimed again on the keyboards there are now, after this event
    }
}

void XInputTap::learnIdentities() {
    for (const auto& [device, asked] : identitiesAsked_) {
        senders_[device] = registryIDOf(asked);
    }
    identitiesAsked_.clear();
}

void XInputTap::followControl() {
    bool wanted = false;
    std::uint64_t asked = 0;
    {
        const std::lock_guard guard(control_);
        if (applied_ == asked_) {
            return;
        }
        asked = asked_;
        wanted = enabled_ && !released_ && options_.mode == InputTap::Mode::active;
    }
    const bool grabbed = grabbing_;
    if (wanted) {
        grab();
    } else {
        ungrab();
        if (grabbed) {
            answerHeldPresses();
        }
    }
    x_->flush();
    {
        const std::lock_guard guard(control_);
        applied_ = asked;
        inForce_.notify_all();
    }
    readRepeatAhead();
}

void XInputTap::readRepeatAhead() {
    const bool claimsKeys = std::ranges::any_of(grabs_, [](const Held& held) {
        return held.asked.type == XCB_INPUT_GRAB_TYPE_KEYCODE && !held.given.empty();
    });
    if (!repeat_ && !repeatComing_.valid() && claimsKeys) {
        repeatComing_ =
            std::async(std::launch::async, [display = display_] { return KeyRepeat::load(display); });
    }
}

const std::optional<KeyRepeat>& XInputTap::repeat() {
    if (repeatComing_.valid()) {
        repeat_ = repeatComing_.get();
    }
    return repeat_;
}

void XInputTap::grab() {
    InputTap::Swallowable swallowable;
    std::vector<DesktopShortcut> shortcuts;
    bool askRefusedAgain = false;
    {
        const std::lock_guard guard(control_);
        swallowable = swallowable_;
        shortcuts = desktopShortcuts_;
        askRefusedAgain = std::exchange(askRefusedAgain_, false);
    }
    keptChords_.clear();
    std::erase_if(swallowable.keys, [&](const InputTap::Swallowable::Press& key) {
        const bool kept = keptByDesktop(key, shortcuts);
        if (const auto keycode = keyboard_.keycodeOfKey(key.code); kept && keycode) {
            keptChords_.emplace_back(*keycode, keyboard_.modifierBitsOfFlags(key.flags));
        }
        return kept;
    });
    tellFreed(shortcuts, swallowable.keys);
    const std::uint32_t locks = keyboard_.lockBits();
    std::map<xcb_keycode_t, std::vector<std::uint32_t>> keys;
    for (const auto& key : swallowable.keys) {
        const auto keycode = keyboard_.keycodeOfKey(key.code);
        // Modifiers alone always pass, so they are never claimed.
        if (!keycode || Keysyms::flagOfKeysym(keyboard_.keysymAt(*keycode))) {
            continue;
        }
        const auto combinations = withLocks(keyboard_.modifierBitsOfFlags(key.flags), locks);
        keys[*keycode].insert(keys[*keycode].end(), combinations.begin(), combinations.end());
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> buttons;
    for (const auto& button : swallowable.buttons) {
        if (button.code < 0) {
            continue;
        }
        const auto combinations = withLocks(keyboard_.modifierBitsOfFlags(button.flags), locks);
        auto& list = buttons[xButton(button.code)];
        list.insert(list.end(), combinations.begin(), combinations.end());
    }
    std::vector<Grab> wanted;
    std::vector<std::pair<xcb_keycode_t, std::uint32_t>> chords;
    for (const auto& key : swallowable.keys) {
        const auto keycode = keyboard_.keycodeOfKey(key.code);
        if (keycode && keys.contains(*keycode)) {
            chords.emplace_back(*keycode, keyboard_.modifierBitsOfFlags(key.flags));
        }
    }
    for (auto& [keycode, modifiers] : keys) {
        wanted.push_back({XCB_INPUT_GRAB_TYPE_KEYCODE, keycode, std::move(modifiers)});
    }
    for (auto& [button, modifiers] : buttons) {
        wanted.push_back({XCB_INPUT_GRAB_TYPE_BUTTON, button, std::move(modifiers)});
    }
    for (Grab& grab : wanted) {
        std::sort(grab.modifiers.begin(), grab.modifiers.end());
        grab.modifiers.erase(std::unique(grab.modifiers.begin(), grab.modifiers.end()), grab.modifiers.end());
    }
    // The server tells of a new keyboard map whenever input comes from another keyboard than the last, the
    // poster's included, though no key moved: grabbing again then would leave a moment in which a claimed
    // press slips through. A chord the desktop names as one it grabs itself is asked for again too: where
    // it took the chord since, the server then tells.
    const auto asksAgain = [&](const Held& held) {
        return !held.refusedChords.empty() || std::ranges::any_of(held.given, [&](std::uint32_t modifiers) {
            return rootShortcutOf(held.asked, modifiers & ~locks, shortcuts) != nullptr;
        });
    };
    askRefusedAgain = askRefusedAgain && std::ranges::any_of(grabs_, asksAgain);
    if (grabbing_ && wanted == requested_ && !askRefusedAgain) {
        return;
    }
    releaseStandIns(); // made again for the chords claimed now
    std::erase_if(grabs_, [&](const Held& held) {
        const bool gone = std::ranges::find(wanted, held.asked) == wanted.end();
        if (gone) {
            releaseGrab(held);
        }
        return gone;
    });
    requested_ = wanted;
    chords_ = std::move(chords);
    if (askRefusedAgain) {
        std::erase_if(grabs_, asksAgain); // not let go of: asked for again below
    }
    std::erase_if(wanted, [&](const Grab& grab) {
        return std::ranges::find(grabs_, grab, &Held::asked) != grabs_.end();
    });
    std::ranges::move(requestGrabs(std::move(wanted)), std::back_inserter(grabs_));
    // Another program's chord is not claimed either without the person's modifiers.
    std::erase_if(chords_, [this](const auto& chord) {
        return !givenOf(grabs_, XCB_INPUT_GRAB_TYPE_KEYCODE, chord.first, chord.second);
    });
    publishClaims();
    tellRefused(swallowable, shortcuts);
    grabbing_ = true;
    followPersonsModifiers();
}

bool XInputTap::isChordOf(const DesktopShortcut& shortcut, const InputTap::Swallowable::Press& key) const {
    constexpr std::uint64_t modifiers =
        Keysyms::shiftFlag | Keysyms::controlFlag | Keysyms::optionFlag | Keysyms::commandFlag;
    const auto keycode = keyboard_.keycodeOfKey(key.code);
    return keycode && shortcut.keysym == xkb_keysym_to_lower(keyboard_.keysymAt(*keycode)) &&
           shortcut.flags == (key.flags & modifiers);
}

bool XInputTap::isChordOf(const DesktopShortcut& shortcut, xcb_keycode_t keycode, std::uint32_t chord) const {
    return shortcut.keysym == xkb_keysym_to_lower(keyboard_.keysymAt(keycode)) &&
           keyboard_.modifierBitsOfFlags(shortcut.flags) == chord;
}

bool XInputTap::keptByDesktop(const InputTap::Swallowable::Press& key,
                              const std::vector<DesktopShortcut>& shortcuts) {
    const auto kept = std::ranges::find_if(shortcuts, [&](const DesktopShortcut& shortcut) {
        return !shortcut.grabbedOnRoot && isChordOf(shortcut, key);
    });
    if (kept == shortcuts.end()) {
        return false;
    }
    if (std::ranges::find(toldKept_, kept->name, &DesktopShortcut::name) == toldKept_.end()) {
        toldKept_.push_back(*kept);
        log_.append(fmt::format("Input tap: the key of {} is seen but never swallowed", kept->name));
    }
    return true;
}

void XInputTap::tellFreed(const std::vector<DesktopShortcut>& shortcuts,
                          const std::vector<InputTap::Swallowable::Press>& claimed) {
    std::erase_if(toldKept_, [&](const DesktopShortcut& told) {
        if (std::ranges::find(shortcuts, told.name, &DesktopShortcut::name) != shortcuts.end()) {
            return false;
        }
        if (std::ranges::any_of(claimed, [&](const auto& key) { return isChordOf(told, key); })) {
            log_.append(fmt::format(
                "Input tap: the key of {} is swallowed again: the desktop no longer keeps it", told.name));
        }
        return true;
    });
}

std::vector<xcb_void_cookie_t> XInputTap::probeCoreGrabs(const Grab& grab) {
    xcb_connection_t* c = x_->get();
    std::vector<xcb_void_cookie_t> probes;
    // Each is let go of at once, whatever the answer: the server never holds one of them, so none stands in
    // the way of another program, and the tap's own grabs, the same client's, never refuse them.
    for (const std::uint32_t modifiers : grab.modifiers) {
        const auto bits = static_cast<std::uint16_t>(modifiers);
        if (grab.type == XCB_INPUT_GRAB_TYPE_KEYCODE) {
            const auto keycode = static_cast<xcb_keycode_t>(grab.detail);
            probes.push_back(xcb_grab_key_checked(c, 1, x_->root(), bits, keycode, XCB_GRAB_MODE_ASYNC,
                                                  XCB_GRAB_MODE_ASYNC));
            xcb_ungrab_key(c, keycode, x_->root(), bits);
        } else {
            const auto button = static_cast<std::uint8_t>(grab.detail);
            probes.push_back(xcb_grab_button_checked(c, 1, x_->root(), 0, XCB_GRAB_MODE_ASYNC,
                                                     XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, bits));
            xcb_ungrab_button(c, button, x_->root(), bits);
        }
    }
    return probes;
}

XInputTap::Asked XInputTap::requestGrab(const Grab& grab) {
    const bool isKey = grab.type == XCB_INPUT_GRAB_TYPE_KEYCODE;
    Asked asked;
    asked.probes = probeCoreGrabs(grab);
    // A keyboard of the person's taken alone floats off its master while its grab lasts, and the tap's raw
    // events of the master then miss it: its releases come this way too (see onFloatingRelease).
    const std::uint32_t floating =
        grab.device == XCB_INPUT_DEVICE_ALL_MASTER ? 0 : XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    const std::uint32_t mask =
        isKey ? XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE | floating
              : XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE;
    // The server reads the first mode as the pointer's and the second as the keyboard's, whichever device
    // is grabbed; with the sync mode in the other place the device never freezes and replay silently fails.
    // A claimed click holds the keyboard too: a modifier let go of while the callback answers (the poster's,
    // around a click it puts back) then goes up after the replayed click, which keeps the modifier.
    const auto keyMode = XCB_INPUT_GRAB_MODE_22_SYNC;
    const auto pointerMode = isKey ? XCB_INPUT_GRAB_MODE_22_ASYNC : XCB_INPUT_GRAB_MODE_22_SYNC;
    asked.grab =
        xcb_input_xi_passive_grab_device(x_->get(), XCB_CURRENT_TIME, x_->root(), XCB_NONE, grab.detail,
                                         grab.device, static_cast<std::uint16_t>(grab.modifiers.size()), 1,
                                         grab.type, pointerMode, keyMode, 0, &mask, grab.modifiers.data());
    return asked;
}

std::vector<std::uint32_t> XInputTap::heldByOthers(const Grab& grab,
                                                   const std::vector<xcb_void_cookie_t>& probes) {
    std::vector<std::uint32_t> held;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (const XcbReply<xcb_generic_error_t> refused{xcb_request_check(x_->get(), probes[i])}) {
            held.push_back(grab.modifiers[i]);
        }
    }
    return held;
}

std::vector<std::uint32_t> XInputTap::refusedCombinations(const Grab& grab, const Asked& asked) {
    xcb_connection_t* c = x_->get();
    std::vector<std::uint32_t> refused = heldByOthers(grab, asked.probes);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_input_xi_passive_grab_device_reply_t> reply{
        xcb_input_xi_passive_grab_device_reply(c, asked.grab, &error)};
    const XcbReply<xcb_generic_error_t> failed{error};
    if (!reply) {
        return grab.modifiers;
    }
    const auto* failures = xcb_input_xi_passive_grab_device_modifiers(reply.get());
    for (int i = 0; i < xcb_input_xi_passive_grab_device_modifiers_length(reply.get()); ++i) {
        refused.push_back(failures[i].modifiers);
    }
    return refused;
}

std::vector<XInputTap::Held> XInputTap::requestGrabs(std::vector<Grab> grabs) {
    std::vector<Asked> asked;
    asked.reserve(grabs.size());
    for (const Grab& grab : grabs) {
        asked.push_back(requestGrab(grab));
    }
    std::vector<Held> held;
    held.reserve(grabs.size());
    for (std::size_t i = 0; i < grabs.size(); ++i) {
        held.push_back(keepGiven(std::move(grabs[i]), asked[i]));
    }
    return held;
}

XInputTap::Held XInputTap::keepGiven(Grab grab, const Asked& asked) {
    const std::uint32_t locks = keyboard_.lockBits();
    Held held;
    for (const std::uint32_t modifiers : refusedCombinations(grab, asked)) {
        held.refusedChords.push_back(modifiers & ~locks);
    }
    std::ranges::sort(held.refusedChords);
    held.refusedChords.erase(std::unique(held.refusedChords.begin(), held.refusedChords.end()),
                             held.refusedChords.end());
    std::vector<std::uint32_t> refused;
    for (const std::uint32_t modifiers : grab.modifiers) {
        const bool theirs = std::ranges::binary_search(held.refusedChords, modifiers & ~locks);
        (theirs ? refused : held.given).push_back(modifiers);
    }
    std::ranges::sort(held.given);
    // The server gave every combination no other XInput grab holds, those of a chord a core grab holds too.
    releaseCombinations(grab, refused);
    held.asked = std::move(grab);
    return held;
}

void XInputTap::releaseCombinations(const Grab& grab, const std::vector<std::uint32_t>& modifiers) {
    if (modifiers.empty()) {
        return;
    }
    xcb_input_xi_passive_ungrab_device(x_->get(), x_->root(), grab.detail, grab.device,
                                       static_cast<std::uint16_t>(modifiers.size()), grab.type,
                                       modifiers.data());
}

void XInputTap::releaseGrab(const Held& held) {
    releaseCombinations(held.asked, held.given);
}

void XInputTap::tellRefused(const InputTap::Swallowable& swallowable,
                            const std::vector<DesktopShortcut>& shortcuts) {
    const auto nameOf = [&](const Grab& grab, std::uint32_t chord) {
        const bool isKey = grab.type == XCB_INPUT_GRAB_TYPE_KEYCODE;
        const auto& presses = isKey ? swallowable.keys : swallowable.buttons;
        const auto press = std::ranges::find_if(presses, [&](const InputTap::Swallowable::Press& each) {
            const auto keycode = keyboard_.keycodeOfKey(each.code);
            const bool same = isKey ? keycode && *keycode == grab.detail : xButton(each.code) == grab.detail;
            return same && keyboard_.modifierBitsOfFlags(each.flags) == chord;
        });
        if (press == presses.end()) {
            return fmt::format("{} {}", isKey ? "key" : "button", grab.detail);
        }
        return isKey ? keyChordName(*press) : buttonChordName(*press);
    };
    // The bound chords other programs hold, each with the desktop's shortcut that holds it where the
    // desktop's settings name one.
    std::map<std::string, std::string> refused;
    std::set<std::string> given;
    for (const Held& held : grabs_) {
        for (const std::uint32_t chord : held.refusedChords) {
            if (claimedByAnotherTap(held.asked, chord)) {
                continue; // the program's own: nothing for the person to learn
            }
            const DesktopShortcut* holder = rootShortcutOf(held.asked, chord, shortcuts);
            refused.emplace(nameOf(held.asked, chord), holder ? holder->name : "");
        }
        for (const std::uint32_t modifiers : held.given) {
            given.insert(nameOf(held.asked, modifiers & ~keyboard_.lockBits()));
        }
    }
    for (const auto& [name, holder] : refused) {
        if (toldRefused_.contains(name)) {
            continue;
        }
        log_.append(
            holder.empty()
                ? fmt::format("Input tap: {} is claimed by another program; it is seen but never swallowed",
                              name)
                : fmt::format("Input tap: the key of {} is seen but never swallowed", holder));
    }
    for (const auto& [name, holder] : toldRefused_) {
        if (!given.contains(name)) {
            continue;
        }
        log_.append(
            holder.empty()
                ? fmt::format("Input tap: {} is swallowed again: no other program claims it now", name)
                : fmt::format("Input tap: the key of {} is swallowed again: the desktop no longer keeps it",
                              holder));
    }
    toldRefused_ = std::move(refused);
}

const DesktopShortcut* XInputTap::rootShortcutOf(const Grab& grab, std::uint32_t chord,
                                                 const std::vector<DesktopShortcut>& shortcuts) const {
    if (grab.type != XCB_INPUT_GRAB_TYPE_KEYCODE) {
        return nullptr;
    }
    const auto found = std::ranges::find_if(shortcuts, [&](const DesktopShortcut& shortcut) {
        return shortcut.grabbedOnRoot && isChordOf(shortcut, static_cast<xcb_keycode_t>(grab.detail), chord);
    });
    return found != shortcuts.end() ? &*found : nullptr;
}

void XInputTap::followPersonsModifiers() {
    const std::uint16_t held = grabbing_ ? personsModifierBits() : 0;
    if (held == standInsFor_) {
        return;
    }
    releaseStandIns();
    standInsFor_ = held;
    std::vector<Grab> wanted;
    for (const auto& [keycode, modifiers] : chords_) {
        const std::uint32_t theirs = modifiers & held;
        // Every set of the person's modifiers the poster may have let go: those around a key with some of
        // them keep the rest.
        for (std::uint32_t without = theirs; without != 0; without = (without - 1) & theirs) {
            const std::uint32_t left = modifiers & ~without;
            if (std::ranges::find(chords_, std::pair(keycode, left)) != chords_.end()) {
                continue; // bound as it is: its own grab takes it
            }
            for (const std::uint16_t device : keyboards_) {
                wanted.push_back(
                    {XCB_INPUT_GRAB_TYPE_KEYCODE, keycode, withLocks(left, keyboard_.lockBits()), device});
            }
        }
    }
    // In force before the callback hears of any chord after this event, as the replies are read now. Another
    // program's chord without them stays theirs.
    standIns_ = requestGrabs(std::move(wanted));
}

void XInputTap::releaseStandIns() {
    for (const Held& held : standIns_) {
        releaseGrab(held);
    }
    standIns_.clear();
    standInsFor_ = 0;
}

void XInputTap::ungrab() {
    releaseStandIns();
    for (const Held& held : grabs_) {
        releaseGrab(held);
    }
    grabs_.clear();
    requested_.clear();
    chords_.clear();
    keptChords_.clear();
    grabbing_ = false;
    publishClaims();
}

// A press that came before the server had the grabs' end still holds the keyboard until it is answered:
// one round trip brings in every such press, and each is answered now.
void XInputTap::answerHeldPresses() {
    xcb_connection_t* c = x_->get();
    const XcbReply<xcb_get_input_focus_reply_t> roundTrip{
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    while (XcbReply<xcb_generic_event_t> event = nextEvent()) {
        handle(event.get());
    }
}

void XInputTap::handle(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        keyboard_ = X11Keyboard::load(x_->get());
        const std::lock_guard guard(control_);
        ++asked_; // the keys moved: claim them again where they are now
        return;
    }
    doubleClick_.handle(*event);
    if (type != XCB_GE_GENERIC || !x_->xinput()) {
        return;
    }
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (generic->extension != x_->xinput()->majorOpcode) {
        return;
    }
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    const auto* device = reinterpret_cast<const xcb_input_key_press_event_t*>(event);
    if (tappedInput_ && TappedInput::isRawEvent(generic->event_type)) {
        tappedInput_->seen(tappedInputReader_, raw->time);
    }
    switch (generic->event_type) {
    case XCB_INPUT_HIERARCHY:
        return followHierarchy();
    case XCB_INPUT_RAW_KEY_PRESS:
        return onRaw(*raw, true, true);
    case XCB_INPUT_RAW_KEY_RELEASE:
        return std::ranges::find(keyboards_, raw->deviceid) == keyboards_.end() ? onRaw(*raw, true, false)
                                                                                : onFloatingRelease(*raw);
    case XCB_INPUT_RAW_BUTTON_PRESS:
        return onRaw(*raw, false, true);
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        return onRaw(*raw, false, false);
    case XCB_INPUT_KEY_PRESS:
        return onGrabbed(*device, true);
    case XCB_INPUT_BUTTON_PRESS:
        return onGrabbed(*device, false);
    case XCB_INPUT_KEY_RELEASE:
        return onGrabbedRelease(*device, true);
    case XCB_INPUT_BUTTON_RELEASE:
        return onGrabbedRelease(*device, false);
    default:
        return;
    }
}

void XInputTap::onRaw(const xcb_input_raw_key_press_event_t& raw, bool isKey, bool down) {
    flushAwaited();
    if (isKey && !down) {
        ledger_.keyUp(raw.detail);
    }
    if (isKey && raw.detail < pressed_.size()) {
        stopRepeating(static_cast<xcb_keycode_t>(raw.detail), down);
    }
    const auto source = static_cast<std::uint16_t>(raw.sourceid);
    if (isKey && lifted(raw.detail, down, source)) {
        press(raw.detail, down, Holder::lift);
        followAside(raw.detail, down, true, source);
        return;
    }
    const std::int64_t mark = ownMark(isKey, raw.detail, down, source); // its record is spent either way
    if (isKey) {
        press(raw.detail, down, mark != 0 ? Holder::program : Holder::person);
    }
    if (!isEnabled()) {
        if (isKey) {
            followAside(raw.detail, down, mark != 0, source);
        }
        return;
    }
    const bool claimedPress = down && claimed(isKey, raw.detail);
    const auto event = isKey ? keyEvent(static_cast<xcb_keycode_t>(raw.detail), down, false, source, mark)
                             : buttonEvent(raw.detail, down, pointer(), source, mark);
    if (!event) {
        return;
    }
    if (isKey) {
        followAside(raw.detail, down, event->sourceUserData != 0, source);
    }
    if (claimedPress) {
        awaited_ = Awaited{isKey, raw.detail, heldModifierBits(), *event}; // the grabbed press answers for it
        return;
    }
    if (isKey && down && mark == 0) {
        followOthersGrab(raw.detail, heldModifierBits());
    }
    if (wants(event->type)) {
        delivery_.tell(*event);
    }
}

void XInputTap::onFloatingRelease(const xcb_input_raw_key_press_event_t& raw) {
    // A key still down in the server comes up as a grabbed release too. One the program let go of for the
    // person does not: this is the only word that they let go of it, without which it would be pressed again
    // for nobody once the posted key is up.
    if (raw.detail < pressed_.size() && !pressed_[raw.detail] && lent_[raw.detail]) {
        onRaw(raw, true, false);
    }
}

bool XInputTap::claimed(bool isKey, std::uint32_t detail) const {
    if (!grabbing_) {
        return false;
    }
    const std::uint32_t type = isKey ? XCB_INPUT_GRAB_TYPE_KEYCODE : XCB_INPUT_GRAB_TYPE_BUTTON;
    const std::uint32_t held = heldModifierBits();
    return givenOf(grabs_, type, detail, held) || givenOf(standIns_, type, detail, held);
}

void XInputTap::flushAwaited() {
    // Another client's grab took the press before ours: it was only seen.
    if (awaited_) {
        const Awaited lost = *std::exchange(awaited_, std::nullopt);
        leaveToLaterGrab(lost);
        if (lost.isKey && pressed_[lost.detail] && lost.event.sourceUserData == 0) {
            followOthersGrab(lost.detail, lost.modifiers);
        }
        if (wants(lost.event.type)) {
            delivery_.tell(lost.event);
        }
    }
}

void XInputTap::followOthersGrab(std::uint32_t keycode, std::uint32_t modifiers) {
    const auto chord = std::pair(static_cast<xcb_keycode_t>(keycode), modifiers);
    const auto refused = std::ranges::find_if(grabs_, [&](const Held& held) {
        return held.asked.type == XCB_INPUT_GRAB_TYPE_KEYCODE && held.asked.detail == keycode &&
               std::ranges::binary_search(held.refusedChords, modifiers);
    });
    const bool others = refused != grabs_.end() && !claimedByAnotherTap(refused->asked, modifiers);
    if (others || std::ranges::find(keptChords_, chord) != keptChords_.end()) {
        ledger_.othersGrabBegan(keycode, reader_);
    }
}

void XInputTap::publishClaims() {
    if (!roster_) {
        return;
    }
    std::vector<Roster::Claim> claims;
    for (const Held& held : grabs_) {
        claims.push_back({held.asked.type, held.asked.detail, held.given});
    }
    const std::lock_guard guard(roster_->claimsLock);
    roster_->claims[this] = std::move(claims);
}

bool XInputTap::claimedByAnotherTap(const Grab& grab, std::uint32_t chord) const {
    if (!roster_) {
        return false;
    }
    const auto holds = [&](const Roster::Claim& claim) {
        return claim.type == grab.type && claim.detail == grab.detail &&
               std::ranges::binary_search(claim.modifiers, chord);
    };
    const std::lock_guard guard(roster_->claimsLock);
    return std::ranges::any_of(roster_->claims, [&](const auto& tap) {
        return tap.first != this && std::ranges::any_of(tap.second, holds);
    });
}

void XInputTap::leaveToLaterGrab(const Awaited& lost) {
    const std::uint32_t type = lost.isKey ? XCB_INPUT_GRAB_TYPE_KEYCODE : XCB_INPUT_GRAB_TYPE_BUTTON;
    auto* held = givenOf(grabs_, type, lost.detail, lost.modifiers);
    if (!held) {
        return; // a stand-in's: the chord without the person's modifiers is not bound as it is
    }
    const std::uint32_t locks = keyboard_.lockBits();
    const auto ofChord = [&](std::uint32_t modifiers) { return (modifiers & ~locks) == lost.modifiers; };
    Grab chord = held->asked;
    chord.modifiers.clear();
    std::ranges::copy_if(held->given, std::back_inserter(chord.modifiers), ofChord);
    if (heldByOthers(chord, probeCoreGrabs(chord)).empty()) {
        return;
    }
    releaseCombinations(chord, chord.modifiers);
    std::erase_if(held->given, ofChord);
    held->refusedChords.insert(std::ranges::upper_bound(held->refusedChords, lost.modifiers), lost.modifiers);
    std::erase(chords_, std::pair(static_cast<xcb_keycode_t>(lost.detail), lost.modifiers));
    publishClaims();
    releaseStandIns(); // made again without it
    InputTap::Swallowable swallowable;
    std::vector<DesktopShortcut> shortcuts;
    {
        const std::lock_guard guard(control_);
        swallowable = swallowable_;
        shortcuts = desktopShortcuts_;
    }
    tellRefused(swallowable, shortcuts);
}

void XInputTap::onGrabbed(const xcb_input_key_press_event_t& pressed, bool isKey) {
    std::optional<InputEvent> event;
    if (awaited_ && awaited_->isKey == isKey && awaited_->detail == pressed.detail) {
        event = awaited_->event;
        awaited_.reset();
    } else {
        flushAwaited();
        const bool repeat = (pressed.flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) != 0;
        const std::int64_t mark = repeat ? 0 : ownMark(isKey, pressed.detail, true, pressed.sourceid);
        // While its grab lasts, the grabber gets no raw events of the device: the presses come only this way.
        if (isKey && !repeat) {
            press(pressed.detail, true, mark != 0 ? Holder::program : Holder::person);
        }
        event =
            isKey ? keyEvent(static_cast<xcb_keycode_t>(pressed.detail), true, repeat, pressed.sourceid, mark)
                  : buttonEvent(pressed.detail, true, pointOf(pressed), pressed.sourceid, mark);
    }
    if (isKey) {
        stopRepeating(static_cast<xcb_keycode_t>(pressed.detail), true);
    }
    // The press that starts the grab holds it until its release, unless the poster lets go of the key first
    // (it does, so that keys it posts reach the focused window), even while the callback runs.
    const bool starts = isKey && !grabbingKey_;
    if (starts) {
        grabbingKey_ = static_cast<xcb_keycode_t>(pressed.detail);
        ledger_.setGrabbingKey(PostedInputLedger::GrabbingKey{
            *grabbingKey_, {pressed.sourceid, xtestDevices_.contains(pressed.sourceid), pressed.deviceid}});
    }
    const bool active = options_.mode == InputTap::Mode::active;
    const auto letGoOn = [this, device = pressed.deviceid,
                          paired = isKey ? std::nullopt : pairedKeyboard(pressed.deviceid), starts,
                          active](bool drop) { answerGrabbed(device, paired, starts, drop && active); };
    const bool asked = event && isEnabled() && wants(event->type);
    std::optional<bool> drop = false;
    if (asked) {
        drop = delivery_.ask(*event, letGoOn);
    }
    if (!asked || !drop) {
        letGoOn(false);
    }
    const bool swallow = drop.value_or(false) && active;
    if (starts && !swallow) {
        grabEnded(); // the replay ended the grab
    }
    if (starts && swallow) {
        answerSwallowedKey(pressed);
    }
    x_->flush();
    if (starts && !swallow) {
        pressAgainAfterGrab();
    }
    if (!drop) {
        timedOut();
    }
}

void XInputTap::onGrabbedRelease(const xcb_input_key_press_event_t& released, bool isKey) {
    // While its grab lasts, the grabber gets no raw events of the device: the release comes only this way.
    flushAwaited();
    if (isKey && grabbingKey_ == released.detail) {
        grabEnded(); // its release ended the grab
        pressAgainAfterGrab();
    }
    if (isKey && lifted(released.detail, false, released.sourceid)) {
        press(released.detail, false, Holder::lift);
        return;
    }
    const std::int64_t mark = ownMark(isKey, released.detail, false, released.sourceid);
    if (isKey) {
        press(released.detail, false, mark != 0 ? Holder::program : Holder::person);
    }
    const auto event =
        isKey ? keyEvent(static_cast<xcb_keycode_t>(released.detail), false, false, released.sourceid, mark)
              : buttonEvent(released.detail, false, pointOf(released), released.sourceid, mark);
    if (isKey && event) {
        followAside(released.detail, false, event->sourceUserData != 0, released.sourceid);
    }
    if (event && isEnabled() && wants(event->type)) {
        delivery_.tell(*event);
    }
}

void XInputTap::answerGrabbed(std::uint16_t device, std::optional<std::uint16_t> pairedKeyboard, bool starts,
                              bool swallow) {
    if (starts && !swallow) {
        ledger_.setGrabbingKey(std::nullopt); // the poster must not let go of a key the window now has
    }
    if (starts && swallow) {
        // Held again at its next event, the keyboard shows what waited behind the press (answerSwallowedKey).
        allow(device, XCB_INPUT_EVENT_MODE_SYNC_DEVICE);
    } else {
        // Swallowing keeps the grab: a button's release then comes to the tap, not to a window. A replay ends
        // the grab, which frees the keyboard a click held.
        allow(device, swallow ? XCB_INPUT_EVENT_MODE_ASYNC_DEVICE : XCB_INPUT_EVENT_MODE_REPLAY_DEVICE);
        if (swallow && pairedKeyboard) {
            // The keyboard is not grabbed, only held by the pointer's grab: the server lets it go when told
            // so on the keyboard itself (on the pointer, freeing both would need a grab of both).
            allow(*pairedKeyboard, XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
        }
    }
    x_->flush();
}

void XInputTap::answerSwallowedKey(const xcb_input_key_press_event_t& pressed) {
    // A key typed while the callback answered keeps the grab until the swallowed key's release, as that
    // key's own release would otherwise reach the window without its press. The swallowed key's release (the
    // person's, or the poster's letting go of it) ended the grab already.
    const auto waiting = waitingKeyEvent();
    const bool ended = waiting && !waiting->down && waiting->keycode == pressed.detail;
    const auto grabbing = waiting ? std::nullopt : ledger_.takeGrabbingKey();
    if (!ended) {
        allow(pressed.deviceid, XCB_INPUT_EVENT_MODE_ASYNC_DEVICE);
    }
    if (grabbing) {
        // Let go of in the server, the key ends the grab: only the person's release, a raw event, is left.
        fakeKeyOn(*x_, ledger_, grabbing->device, false, grabbing->keycode, kSyntheticKeyMarker);
        if (const auto& known = repeat(); known && known->repeats(grabbing->keycode)) {
            repeating_ = Repeating{grabbing->keycode, pressed.sourceid,
                                   std::chrono::steady_clock::now() + known->delay};
        }
    }
}

std::optional<XInputTap::KeyEventSeen> XInputTap::waitingKeyEvent() {
    const std::size_t read = readAhead();
    for (auto event = early_.end() - static_cast<std::ptrdiff_t>(read); event != early_.end(); ++event) {
        const auto type = xinputEventType(event->get());
        if (type == XCB_INPUT_KEY_PRESS || type == XCB_INPUT_KEY_RELEASE) {
            return KeyEventSeen{reinterpret_cast<const xcb_input_key_press_event_t*>(event->get())->detail,
                                type == XCB_INPUT_KEY_PRESS};
        }
    }
    return std::nullopt;
}

std::size_t XInputTap::readAhead() {
    xcb_connection_t* c = x_->get();
    const XcbReply<xcb_get_input_focus_reply_t> roundTrip{
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    std::size_t read = 0;
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_queued_event(c)}) {
        early_.push_back(std::move(event));
        ++read;
    }
    return read;
}

void XInputTap::letGoAhead(const std::vector<std::uint32_t>& keycodes) {
    for (const auto& event : early_) {
        if (xinputEventType(event.get()) != XCB_INPUT_RAW_KEY_RELEASE) {
            continue;
        }
        const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event.get());
        const bool person = !xtestDevices_.contains(static_cast<std::uint16_t>(raw->sourceid)) &&
                            !ledger_.awaits(Kind::lift, raw->detail, false);
        if (person && std::ranges::find(keycodes, raw->detail) != keycodes.end()) {
            ledger_.letGo(raw->detail); // read again in turn, it changes nothing more
        }
    }
}

std::optional<std::uint16_t> XInputTap::xinputEventType(const xcb_generic_event_t* event) const {
    const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if ((event->response_type & ~0x80) != XCB_GE_GENERIC || !x_->xinput() ||
        generic->extension != x_->xinput()->majorOpcode) {
        return std::nullopt;
    }
    return generic->event_type;
}

std::optional<std::uint16_t> XInputTap::pairedKeyboard(std::uint16_t pointer) const {
    const auto paired = pairedKeyboards_.find(pointer);
    return paired != pairedKeyboards_.end() ? std::optional(paired->second) : std::nullopt;
}

void XInputTap::allow(std::uint16_t device, std::uint8_t mode) {
    xcb_input_xi_allow_events(x_->get(), XCB_CURRENT_TIME, device, mode, 0, x_->root());
}

void XInputTap::stopRepeating(xcb_keycode_t keycode, bool down) {
    // The server repeats only the key pressed last, and none once it is up.
    if (repeating_ && (down ? keycode != repeating_->keycode && repeat_->repeats(keycode)
                            : keycode == repeating_->keycode)) {
        repeating_.reset();
    }
}

void XInputTap::repeatHeldKey() {
    const auto now = std::chrono::steady_clock::now();
    if (!repeating_ || now < repeating_->next) {
        return;
    }
    if (!isEnabled()) {
        repeating_.reset();
        return;
    }
    repeating_->next = now + repeat_->interval;
    const auto event = keyEvent(repeating_->keycode, true, true, repeating_->source, 0);
    if (event && wants(event->type)) {
        delivery_.tell(*event);
    }
}

int XInputTap::untilNextRepeat() const {
    if (!repeating_) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(repeating_->next - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

std::optional<InputEvent> XInputTap::keyEvent(xcb_keycode_t keycode, bool down, bool repeat,
                                              std::uint16_t source, std::int64_t mark) {
    auto event = Keysyms::keyEvent(keyboard_.keysymAt(keycode), keyboard_.keyCodeAt(keycode), down, repeat);
    if (!event) {
        return std::nullopt;
    }
    event->flags = heldFlags(mark != 0);
    event->senderID = senderID(source);
    event->sourceUserData = mark;
    return event;
}

std::optional<InputEvent> XInputTap::buttonEvent(std::uint32_t button, bool down, Point at,
                                                 std::uint16_t source, std::int64_t mark) {
    const auto number = programButton(button);
    if (!number) {
        return std::nullopt; // the wheel
    }
    InputEvent event;
    event.type = mouseEventType(*number, down);
    event.buttonNumber = *number;
    event.location = at;
    event.flags = heldFlags(mark != 0);
    event.senderID = senderID(source);
    event.sourceUserData = mark;
    // Only the person's clicks are counted, among themselves: a click the program put back is not the first
    // of a double click the person never made. They are counted at the desktop's speed, the one the mouse
    // engine waits for a further click at, so that a click it holds back is never dropped by a next one
    // counted as a click of its own.
    if (down && mark == 0) {
        const double interval = doubleClick_.seconds().value_or(defaultDoubleClickSeconds);
        const auto now = std::chrono::steady_clock::now();
        const bool again =
            button == lastButton_ && std::chrono::duration<double>(now - lastClick_).count() <= interval;
        clicks_ = again ? clicks_ + 1 : 1;
        lastButton_ = button;
        lastClick_ = now;
    }
    event.clickState = clicks_;
    return event;
}

Point XInputTap::pointer() const {
    const XcbReply<xcb_query_pointer_reply_t> reply{
        xcb_query_pointer_reply(x_->get(), xcb_query_pointer(x_->get(), x_->root()), nullptr)};
    return reply ? Point{static_cast<double>(reply->root_x), static_cast<double>(reply->root_y)} : Point{};
}

std::uint16_t XInputTap::heldModifierBits() const {
    std::uint16_t bits = 0;
    for (std::size_t code = 0; code < pressed_.size(); ++code) {
        if (pressed_[code]) {
            bits |= keyboard_.modifierBitsOf(static_cast<xcb_keycode_t>(code));
        }
    }
    return static_cast<std::uint16_t>(bits & ~keyboard_.lockBits());
}

void XInputTap::press(std::uint32_t keycode, bool down, Holder by) {
    if (keycode >= pressed_.size()) {
        return;
    }
    const bool was = std::exchange(pressed_[keycode], down);
    if (by == Holder::lift) {
        // The person's key, let go of or pressed again for them: still theirs, also when the program let go
        // of it on another keyboard first.
        lent_[keycode] = !down && (was || lent_[keycode]);
        return;
    }
    const bool own = by == Holder::program;
    if (down) {
        // A key the person holds stays theirs when the program presses it too, and so does one the program
        // let go of for them and now presses again.
        const bool lent = std::exchange(lent_[keycode], false);
        programs_[keycode] = was ? programs_[keycode] && own : own && !lent;
    } else {
        lent_[keycode] = own && was && !programs_[keycode];
        programs_[keycode] = false;
    }
}

bool XInputTap::personHolds(std::size_t keycode) const {
    return (pressed_[keycode] && !programs_[keycode]) || lent_[keycode];
}

std::uint16_t XInputTap::personsModifierBits() const {
    std::uint16_t bits = 0;
    for (std::size_t code = 0; code < pressed_.size(); ++code) {
        if (personHolds(code)) {
            bits |= keyboard_.modifierBitsOf(static_cast<xcb_keycode_t>(code));
        }
    }
    return static_cast<std::uint16_t>(bits & ~keyboard_.lockBits());
}

std::uint64_t XInputTap::heldFlags(bool own) const {
    std::uint64_t flags = 0;
    for (std::size_t code = 0; code < pressed_.size(); ++code) {
        if (own ? pressed_[code] : personHolds(code)) {
            flags |= Keysyms::flagOfKeysym(keyboard_.keysymAt(static_cast<xcb_keycode_t>(code))).value_or(0);
        }
    }
    return flags;
}

std::uint64_t XInputTap::senderID(std::uint16_t source) {
    const auto known = senders_.find(source);
    if (known != senders_.end()) {
        return known->second;
    }
    return senders_[source] = registryIDOf(askDeviceNode(source));
}

xcb_input_xi_get_property_cookie_t XInputTap::askDeviceNode(std::uint16_t device) {
    return xcb_input_xi_get_property(x_->get(), device, 0, (*x_)[Atom::deviceNode], XCB_ATOM_ANY, 0, 256);
}

std::uint64_t XInputTap::registryIDOf(xcb_input_xi_get_property_cookie_t asked) {
    // A device's identity is the device number of its event node, as the device registry numbers it.
    const XcbReply<xcb_input_xi_get_property_reply_t> reply{
        xcb_input_xi_get_property_reply(x_->get(), asked, nullptr)};
    if (!reply || reply->format != 8 || reply->num_items == 0) {
        return 0;
    }
    const auto* text = static_cast<const char*>(xcb_input_xi_get_property_items(reply.get()));
    return LinuxDeviceRegistry::registryID(std::string(text, strnlen(text, reply->num_items)));
}

std::int64_t XInputTap::ownMark(bool isKey, std::uint32_t detail, bool down, std::uint16_t source) {
    if (!xtestDevices_.contains(source)) {
        return 0;
    }
    return ledger_.take(isKey ? Kind::key : Kind::button, detail, down);
}

bool XInputTap::lifted(std::uint32_t keycode, bool down, std::uint16_t source) {
    // The poster let go of a key the person still holds, or pressed one again: not the person's doing. Their
    // own release, which the server no longer passes on, is the one the callback hears.
    return !xtestDevices_.contains(source) && ledger_.take(Kind::lift, keycode, down) != 0;
}

void XInputTap::followAside(std::uint32_t keycode, bool down, bool own, std::uint16_t source) {
    if (!down && !own) {
        ledger_.letGo(keycode);
    } else if (!down && xtestDevices_.contains(source)) {
        pressWaitingAgain(keycode);
    } else if (down && own && ledger_.pressedAgain(keycode)) {
        // The person let go of it just before the poster pressed it again, which their release no longer
        // undoes: let go of it for them.
        fakeKeyOn(*x_, ledger_, {source, xtestDevices_.contains(source), 0}, false,
                  static_cast<xcb_keycode_t>(keycode), kSyntheticKeyMarker);
    }
}

void XInputTap::pressWaitingAgain(std::uint32_t keycode) {
    const auto pressing = ledger_.holdPressingAgain();
    const auto held = ledger_.heldWaitingFor(keycode);
    // The person may have let go of a waiting key just after the posted release: pressed again then, it
    // would be down for a moment after they let go, and a key typed meanwhile would come with it. With the
    // server held, no other client's input comes between reading what the server made so far and the press,
    // so a release that came first is seen, and one that comes later lets go of the pressed key itself.
    // Taken only after the lock, which the poster holds across its own requests.
    std::optional<ServerGrab> hold;
    if (!held.empty()) {
        hold.emplace(*x_);
        readAhead();
        letGoAhead(held);
        if (standInHoldsAKeyboard()) {
            // The person began a chord again before: pressed now, the key would go to that grab alone, and
            // the server would not count it as down once the keyboard is back. Their next posted key may
            // take it first, as it takes every key still waiting.
            pressAgainAfterGrab_ = keycode;
            return;
        }
    }
    const auto waiting = ledger_.takeWaitingFor(keycode);
    for (auto key = waiting.keys.rbegin(); key != waiting.keys.rend(); ++key) {
        for (const KeyDevice& device : key->devices) {
            fakeKeyOn(*x_, ledger_, device, true, key->keycode,
                      device.synthetic ? waiting.marker : kSyntheticKeyMarker);
        }
    }
}

bool XInputTap::standInHoldsAKeyboard() const {
    return std::ranges::any_of(early_, [this](const XcbReply<xcb_generic_event_t>& event) {
        const auto* pressed = reinterpret_cast<const xcb_input_key_press_event_t*>(event.get());
        return xinputEventType(event.get()) == XCB_INPUT_KEY_PRESS &&
               std::ranges::find(keyboards_, pressed->deviceid) != keyboards_.end();
    });
}

void XInputTap::grabEnded() {
    grabbingKey_.reset();
    ledger_.setGrabbingKey(std::nullopt);
}

void XInputTap::pressAgainAfterGrab() {
    if (const auto posted = std::exchange(pressAgainAfterGrab_, std::nullopt)) {
        pressWaitingAgain(*posted);
    }
}

bool XInputTap::wants(InputEventType type) const {
    return inMask(options_.eventMask, type);
}

void XInputTap::timedOut() {
    {
        const std::lock_guard guard(control_);
        enabled_ = false;
        ++asked_;
    }
    delivery_.tellTimedOut(log_);
}

} // namespace fw
