/*
 * Keeps the swallowed presses as sway bindcode bindings of the default mode, made over IPC, so
 * sway keeps those keys from the focused window. connect opens the IPC connection and listens for
 * config reloads; the constructor reads the person's config and removes bindings a previous run
 * recorded. setSwallowed and layoutChanged turn each press into the keycodes the current layout
 * reads as it, enter picks the chord's state, and bind and unbind send the commands. setLifted and
 * withLifted take bindings away for a while, and a timer thread brings a posted chord back. Every
 * change ends in writeRecord, and lock_ serialises callers, the reload thread and the timer.
 */
#include "platform/linux/wayland/sway/SwayShortcuts.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/evdev/SwallowablePress.h"
#include "platform/linux/keys/ChordName.h"
#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

using Json = nlohmann::json;

// What the bindings run: nothing, named so that sway's binding events tell them from the person's.
constexpr const char* marker = "nop fernwright";
// xkbcommon's key codes of a keyboard.
constexpr std::uint32_t firstKeycode = 8, lastKeycode = 255;

// The keys the evdev tap reads as the press in this layout, as it reads them.
std::vector<std::uint32_t> keycodesOf(const InputTap::Swallowable::Press& press, const KeysymAt& keysymAt) {
    // Tries every xkbcommon keycode in the current layout and keeps each one the tap reads back
    // with the press's code, so one press may yield several keycodes. An empty result makes enter
    // leave the chord unmapped.
    std::vector<std::uint32_t> keycodes;
    for (std::uint32_t keycode = firstKeycode; keycode <= lastKeycode; ++keycode) {
        const auto event =
            Keysyms::keyEvent(keysymAt(keycode), keyCodeAtPlace(keycode, keysymAt), true, false);
        const auto read = event ? swallowablePress(*event) : std::nullopt;
        if (read && read->code == press.code) {
            keycodes.push_back(keycode);
        }
    }
    return keycodes;
}

// Ours, in the default mode whichever mode sway is in: a binding added without one goes to the mode in use.
// Held, a press runs nothing again; a repeat never reached a window that saw no press.
std::string bindCommand(const std::string& combo) {
    // With combo "Ctrl+38" this sends "mode default bindcode --no-repeat Ctrl+38 nop fernwright".
    return fmt::format("mode default bindcode --no-repeat {} {}", combo, marker);
}

std::string unbindCommand(const std::string& combo) {
    // Uses the same mode and flag as bindCommand, so the command names the same binding.
    return "mode default unbindcode --no-repeat " + combo;
}

// Writes the shape removeLeftovers reads back: {"socket": path, "bindings": [{"keycode": k,
// "flags": f}, ...]}.
Json recordOf(const std::filesystem::path& socket, const std::vector<SwayShortcuts::Key>& keys) {
    Json bindings = Json::array();
    for (const auto& [keycode, flags] : keys) {
        bindings.push_back({{"keycode", keycode}, {"flags", flags}});
    }
    return {{"socket", socket.string()}, {"bindings", std::move(bindings)}};
}

} // namespace

// Modifiers always come in the order Mod4, Ctrl, Mod1, Shift, each followed by '+', then the
// decimal keycode. For example, control and shift flags with keycode 38 give "Ctrl+Shift+38", and
// no flags give "38".
std::string SwayShortcuts::combo(std::uint32_t keycode, std::uint64_t flags) {
    std::string text;
    for (const auto& [flag, name] : {std::pair{Keysyms::commandFlag, "Mod4"},
                                     {Keysyms::controlFlag, "Ctrl"},
                                     {Keysyms::optionFlag, "Mod1"},
                                     {Keysyms::shiftFlag, "Shift"}}) {
        if ((flags & flag) != 0) {
            text += std::string(name) + "+";
        }
    }
    return text + std::to_string(keycode);
}

SwayShortcuts::Options SwayShortcuts::ofSession(std::filesystem::path socket) {
    // sway runs only with a runtime folder of the session's; no shared folder stands in for it.
    const std::filesystem::path runtime = processVariable("XDG_RUNTIME_DIR").value_or("");
    return {.socket = std::move(socket),
            .record = runtime.empty() ? runtime : runtime / "fernwright" / "sway-bindings.json",
            .configPlaces = swayConfigPlaces()};
}

std::unique_ptr<SwayShortcuts> SwayShortcuts::connect(EventLog& log, KeyboardNow keyboardNow,
                                                      Options options) {
    auto asking = SwayIpc::connect(options.socket);
    if (!asking) {
        log.append("Shortcuts: sway does not answer on its IPC socket (" + asking.error() +
                   "), so it keeps no binding's key from the window");
        return nullptr;
    }
    auto shortcuts =
        std::make_unique<SwayShortcuts>(log, std::move(keyboardNow), std::move(options), std::move(*asking));
    // The raw pointer stays valid because the destructor resets reloads_ before anything else
    // goes.
    auto reloads = SwayEvents::listen(
        shortcuts->options_.socket, R"(["workspace"])", shortcuts->options_.answerTimeout,
        [raw = shortcuts.get()](const SwayIpc::Received& event) {
            if (event.type == SwayIpc::workspaceEvent && event.payload.value("change", "") == "reload") {
                raw->reloaded();
            }
        });
    // Losing reload events is not fatal: the bindings still work until sway reloads.
    if (!reloads) {
        log.append("Shortcuts: sway does not tell when it reloads its config (" + reloads.error() +
                   "), so the bindings' keys reach the window again after it does");
    } else {
        shortcuts->reloads_ = std::move(*reloads);
    }
    return shortcuts;
}

SwayShortcuts::SwayShortcuts(EventLog& log, KeyboardNow keyboardNow, Options options, SwayIpc asking)
    : log_(log)
    , options_(std::move(options))
    , keyboardNow_(std::move(keyboardNow))
    , asking_(std::move(asking)) {
    const std::lock_guard guard(lock_);
    // readConfig has to come first, because removeLeftovers leaves alone any recorded key that the
    // person's config now binds.
    readConfig();
    removeLeftovers(keyboardNow_());
}

SwayShortcuts::~SwayShortcuts() {
    reloads_.reset(); // first: a reload heard meanwhile would bind the chords again
    const std::lock_guard guard(lock_);
    lifted_ = true; // a post's binding still to come stays away
    // Marking each chord unmapped right after unbinding it lets the last chord sharing a key
    // actually unbind that key. The writeRecord that follows then writes an empty binding list.
    for (Chord& chord : chords_) {
        unbind(chord);
        chord.state = Chord::State::unmapped;
    }
    writeRecord();
}

void SwayShortcuts::readConfig() {
    const auto answer = asking_.ask(SwayIpc::Message::getConfig, "", options_.answerTimeout);
    // A failed get_config reads as empty config text.
    const std::string text = answer ? answer->value("config", "") : "";
    config_ = swayConfigBindings(text, swayConfigFolder(text, options_.configPlaces));
}

void SwayShortcuts::removeLeftovers(const KeyboardSymbols& keyboard) {
    if (options_.record.empty()) {
        return;
    }
    const auto text = readFile(options_.record);
    // A missing or malformed file parses to a non-object and is skipped without error.
    const Json record = text ? Json::parse(*text, nullptr, false) : Json();
    // Another sway's bindings went with it; a sway that reloaded since dropped them, and a binding of the
    // person's config made since stays.
    if (!record.is_object() || record.value("socket", "") != options_.socket.string()) {
        return;
    }
    for (const Json& binding : record.value("bindings", Json::array())) {
        const auto keycode = binding.value("keycode", std::uint32_t{0});
        const auto flags = binding.value("flags", std::uint64_t{0});
        // Every entry goes into recorded_, kept or not, so writeRecord compares against what the
        // file actually holds. The writeRecord below then replaces it with this run's bindings,
        // which are none yet.
        recorded_.emplace_back(keycode, flags);
        // Keys the person's config binds are left in place: unbinding them would remove the
        // person's binding.
        if (!swayBindingOf(config_, keycode, flags, keyboard)) {
            run(unbindCommand(combo(keycode, flags)), Quiet::yes);
        }
    }
    writeRecord();
}

void SwayShortcuts::writeRecord() {
    std::vector<Key> bound;
    for (const Chord& chord : chords_) {
        // Posting chords are only briefly unbound and will be bound again, so they stay in the
        // record.
        if (chord.state == Chord::State::bound || chord.state == Chord::State::posting) {
            for (const std::uint32_t keycode : chord.keycodes) {
                bound.emplace_back(keycode, chord.press.flags);
            }
        }
    }
    // Skipping an unchanged list avoids rewriting the file on every call.
    if (options_.record.empty() || bound == recorded_) {
        return;
    }
    recorded_ = bound;
    std::error_code ignored;
    std::filesystem::create_directories(options_.record.parent_path(), ignored);
    if (const auto written = writeFileAtomically(options_.record, recordOf(options_.socket, bound).dump());
        !written && !std::exchange(recordFailureTold_, true)) {
        log_.append("Shortcuts: " + written.error() +
                    "; a run that ends without letting go of sway's "
                    "bindings leaves them until sway reloads its config");
    }
}

void SwayShortcuts::setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) {
    const std::lock_guard guard(lock_);
    const auto wanted = [&](const Chord& chord) {
        return std::ranges::find(keys, chord.press) != keys.end();
    };
    // Chords are unbound while their state is still bound, since unbind ignores any other state,
    // and only then erased.
    for (Chord& chord : chords_) {
        if (!wanted(chord)) {
            unbind(chord);
            chord.state = Chord::State::unmapped;
        }
    }
    std::erase_if(chords_, [&](const Chord& chord) { return !wanted(chord); });
    const KeyboardSymbols keyboard = keyboardNow_();
    // Presses already present keep their chord and state; only new presses go through enter.
    for (const auto& press : keys) {
        if (std::ranges::find(chords_, press, &Chord::press) == chords_.end()) {
            enter(chords_.emplace_back(Chord{.press = press, .keycodes = keycodesOf(press, keyboard.active)}),
                  keyboard);
        }
    }
    writeRecord();
}

void SwayShortcuts::layoutChanged() {
    const std::lock_guard guard(lock_);
    const KeyboardSymbols keyboard = keyboardNow_();
    // Every chord lets go of its old keys before any takes its new ones: two chords may trade keys.
    std::vector<std::pair<Chord*, std::vector<std::uint32_t>>> changed;
    for (Chord& chord : chords_) {
        if (auto keycodes = keycodesOf(chord.press, keyboard.active); keycodes != chord.keycodes) {
            unbind(chord);
            chord.state = Chord::State::unmapped;
            changed.emplace_back(&chord, std::move(keycodes));
        }
    }
    for (auto& [chord, keycodes] : changed) {
        chord->keycodes = std::move(keycodes);
        enter(*chord, keyboard);
    }
    writeRecord();
}

void SwayShortcuts::enter(Chord& chord, const KeyboardSymbols& keyboard) {
    if (chord.keycodes.empty()) {
        chord.state = Chord::State::unmapped;
        log_.append(fmt::format("Shortcuts: no key of the keyboard's layout is {}, so sway keeps it from no "
                                "window",
                                keyChordName(chord.press)));
        return;
    }
    for (const std::uint32_t keycode : chord.keycodes) {
        // For example, if a press reads as keycode 24 with Ctrl and the config binds Ctrl+24, the
        // chord is refused and no key of it is bound.
        if (const auto own = swayBindingOf(config_, keycode, chord.press.flags, keyboard)) {
            chord.state = Chord::State::refused;
            log_.append(
                fmt::format("Shortcuts: sway's own config binds {} ({}), so a binding on it fires, and "
                            "so does sway's",
                            keyChordName(chord.press), own->text));
            return;
        }
    }
    // While everything is lifted, a chord whose checks pass waits; setLifted(false) binds it
    // later.
    if (lifted_) {
        chord.state = Chord::State::waiting;
        return;
    }
    chord.state = bind(chord) ? Chord::State::bound : Chord::State::refused;
}

bool SwayShortcuts::bind(const Chord& chord) {
    for (const std::uint32_t keycode : chord.keycodes) {
        // Stops at the first command sway does not take and reports the chord as not bound.
        if (!run(bindCommand(combo(keycode, chord.press.flags)))) {
            unbind(chord);
            return false;
        }
    }
    return true;
}

void SwayShortcuts::unbind(const Chord& chord) {
    // Only bound chords have bindings in sway; waiting and posting chords were unbound already.
    if (chord.state != Chord::State::bound) {
        return;
    }
    for (const std::uint32_t keycode : chord.keycodes) {
        // Another bound chord with the same flags and keycode holds the identical sway binding, so
        // removing it here would take it from that chord too.
        const bool shared = std::ranges::any_of(chords_, [&](const Chord& other) {
            return &other != &chord && other.state == Chord::State::bound &&
                   other.press.flags == chord.press.flags &&
                   std::ranges::find(other.keycodes, keycode) != other.keycodes.end();
        });
        if (!shared) {
            run(unbindCommand(combo(keycode, chord.press.flags)), Quiet::yes);
        }
    }
}

bool SwayShortcuts::run(const std::string& command, Quiet quiet) {
    auto answer = asking_.ask(SwayIpc::Message::runCommand, command, options_.answerTimeout);
    if (!answer) {
        // A late reply would answer the next command: a new connection.
        if (auto again = SwayIpc::connect(options_.socket)) {
            asking_ = std::move(*again);
        }
    }
    const bool done =
        answer && answer->is_array() && !answer->empty() && answer->front().value("success", false);
    // At most one refusal per object reaches the log; quiet unbindings never do.
    if (!done && quiet == Quiet::no && !failureTold_) {
        failureTold_ = true;
        const std::string why = answer ? answer->dump() : answer.error();
        log_.append(fmt::format("Shortcuts: sway did not take \"{}\" ({}); keys may reach the window while "
                                "their bindings fire",
                                command, why));
    }
    return done;
}

void SwayShortcuts::setLifted(bool lifted) {
    const std::lock_guard guard(lock_);
    if (lifted == lifted_) {
        return;
    }
    lifted_ = lifted;
    for (Chord& chord : chords_) {
        // Bound chords go to waiting so that lifting again restores exactly those. Posting chords
        // are bound here at once, and their pending repost then finds them no longer posting and
        // does nothing.
        if (lifted && chord.state == Chord::State::bound) {
            unbind(chord);
            chord.state = Chord::State::waiting;
        } else if (!lifted &&
                   (chord.state == Chord::State::waiting || chord.state == Chord::State::posting)) {
            chord.state = bind(chord) ? Chord::State::bound : Chord::State::refused;
        }
    }
    writeRecord();
}

bool SwayShortcuts::withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) {
    const std::lock_guard guard(lock_);
    const auto found = std::ranges::find(chords_, key, &Chord::press);
    // Returns false without posting when the chord is lifted, unknown or not bound.
    if (lifted_ || found == chords_.end() || found->state != Chord::State::bound) {
        return false;
    }
    unbind(*found);
    found->state = Chord::State::posting;
    post();
    // The chord is found again by its press because setSwallowed or layoutChanged may have
    // replaced or removed it before the timer fires.
    reposts_.scheduleOnce(options_.repostDelay, [this, key] {
        const std::lock_guard later(lock_);
        const auto chord = std::ranges::find(chords_, key, &Chord::press);
        // A lift, a destruction or another change in the meantime leaves the chord as it now
        // stands.
        if (!lifted_ && chord != chords_.end() && chord->state == Chord::State::posting) {
            chord->state = bind(*chord) ? Chord::State::bound : Chord::State::refused;
        }
    });
    return true;
}

void SwayShortcuts::reloaded() {
    // On the events' thread. sway dropped every binding made over IPC, and read the person's config anew.
    const std::lock_guard guard(lock_);
    // The config is reread before re-entering, so refused chords whose conflict the person removed
    // get bound, and new conflicts are refused.
    readConfig();
    const KeyboardSymbols keyboard = keyboardNow_();
    for (Chord& chord : chords_) {
        // Unmapped chords have no key in the layout, so re-entering them would only repeat the log
        // line.
        if (chord.state != Chord::State::unmapped) {
            enter(chord, keyboard);
        }
    }
    writeRecord();
}

} // namespace fw
