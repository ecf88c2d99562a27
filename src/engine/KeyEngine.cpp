/*
 * Turns keyboard events into fired bindings. The constructor splits the enabled merged bindings
 * into compiled key-press bindings and key sequences loaded from files. handle() filters and
 * normalizes each event and passes it to handleKey(). handleKey() feeds every transition that is
 * not a repeat to the sequences. On a key-down it picks one press binding and hands it to
 * dispatch(); on a key-up it hands the release to the binding that took the matching key-down.
 * dispatch() runs the action, mirrors a key or starts a timed repeat, and the event is dropped
 * only when that binding suppresses. pendingUps_ and the repeater's timers are the only state that
 * lasts from one event to the next.
 */
#include "engine/KeyEngine.h"

#include "base/Overloaded.h"
#include "engine/ConsumerKey.h"
#include "profiles/ProfileStore.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <variant>

namespace fw {

namespace {

// A repeat setting in milliseconds as seconds; a missing or non-finite value takes the default.
double seconds(const std::optional<double>& milliseconds, double fallback) {
    // For example, 250 ms gives 0.25 s, while NaN or infinity gives the fallback. A negative value
    // passes through unchanged.
    return milliseconds && std::isfinite(*milliseconds) ? *milliseconds / 1000 : fallback;
}

// Whole milliseconds, truncated toward zero, for the repeat log line.
std::string wholeMilliseconds(double seconds) {
    // For example, 0.4567 s gives 456.7, which truncates to 456 and prints as "456".
    return fmt::format("{:.0f}", std::trunc(seconds * 1000) + 0.0); // + 0.0 turns -0 into 0
}

using MirroredEvent = std::variant<KeyboardEvent, SystemDefinedEvent>;

// The event that presses or releases a mirrored key; none for a code that names no key.
std::optional<MirroredEvent> mirroredEvent(std::int64_t keyCode, bool down, std::uint64_t flags) {
    // A media key code is codeBase plus the system key type. A type above this cannot be encoded,
    // so no event is made.
    constexpr std::int64_t largestKeyType = 0xFFFF;
    if (keyCode >= ConsumerKey::codeBase) {
        const std::int64_t keyType = keyCode - ConsumerKey::codeBase;
        if (keyType > largestKeyType) {
            return std::nullopt;
        }
        return ConsumerKey::encode(keyType, down, false);
    }
    if (keyCode < 0) {
        return std::nullopt;
    }
    // Codes from 0 up to codeBase post as keyboard events carrying the mirrored modifiers. Media
    // keys above are encoded without them.
    return KeyboardEvent{static_cast<std::uint16_t>(keyCode), down, flags};
}

// std::visit picks the post overload for whichever event type the variant holds.
void post(KeyEventSource& keys, const MirroredEvent& event) {
    std::visit([&](const auto& key) { keys.post(key); }, event);
}

} // namespace

// services_ is declared first, so identityCache_ and repeater_ can be built from it here. position
// counts every merged binding, disabled ones too, so loadSequence gets the binding's index in the
// full list. Press bindings keep priority order, and choose() relies on that order for "first".
// Trigger kinds other than key presses and key sequences are ignored.
KeyEngine::KeyEngine(std::shared_ptr<const MergedBindings> bindings, const std::filesystem::path& baseDir,
                     const GestureSettings& settings, Services services)
    : services_(std::move(services))
    , bindings_(std::move(bindings))
    , identityCache_(services_.registry)
    , heldRepeatDelay_(seconds(settings.heldRepeatDelayMs, 0.4))
    , heldRepeatInterval_(seconds(settings.heldRepeatIntervalMs, 0.1))
    , heldRepeatOnKeyboards_(settings.heldRepeatOnKeyboards.value_or(false))
    , repeater_(services_.repeatLoop) {
    for (std::size_t position = 0; position < bindings_->size(); ++position) {
        const auto& binding = (*bindings_)[position];
        if (!binding.isEnabled()) {
            continue;
        }
        std::visit(Overloaded{
                       [&](const KeyPressTrigger& trigger) {
                           pressBindings_.push_back(KeyPressBinding::from(trigger, binding));
                           // This becomes true once any press binding names a keyboard, and it
                           // stays true from then on.
                           keyboardScoped_ = keyboardScoped_ || pressBindings_.back().deviceKey;
                       },
                       [&](const KeySequenceTrigger& trigger) { add(trigger, binding, position, baseDir); },
                       [](const auto&) {},
                   },
                   binding.trigger.kind);
    }
}

// A trigger with no resolvable file is skipped without a message. A file that fails to load is
// reported on err and left out.
void KeyEngine::add(const KeySequenceTrigger& trigger, const ProfileBinding& binding, std::size_t position,
                    const std::filesystem::path& baseDir) {
    const auto file = ProfileStore::sequenceFile(trigger, baseDir);
    if (!file) {
        return;
    }
    auto definition = services_.loadSequence(position, *file);
    if (!definition) {
        services_.err << "WARNING: cannot load key sequence '" << trigger.file << "': " << definition.error()
                      << '\n';
        return;
    }
    services_.out << "Loaded key sequence '" << definition->name << "' (" << definition->keystrokes.size()
                  << " keystrokes) ← " << trigger.file << '\n';
    std::optional<std::string> deviceKey;
    if (trigger.sourceDevice) {
        deviceKey = trigger.sourceDevice->matchKey();
        // A scoped sequence also turns on the sender lookup in handle().
        keyboardScoped_ = true;
    }
    sequences_.add(std::move(*definition), binding, std::move(deviceKey));
}

// Left and right keys map to the same flag, so a flags change cannot tell the two sides apart.
std::optional<std::uint64_t> KeyEngine::modifierBit(std::int64_t keyCode) {
    switch (keyCode) {
    case 54: // right command
    case 55:
        return ModifierFlags::command;
    case 56:
    case 60: // right shift
        return ModifierFlags::shift;
    case 58:
    case 61: // right option
        return ModifierFlags::option;
    case 59:
    case 62: // right control
        return ModifierFlags::control;
    default: // caps lock (57) among them
        return std::nullopt;
    }
}

// Only suppressing bindings count. Each key-and-modifiers pair appears once, in the order its
// first binding appears.
std::vector<InputTap::Swallowable::Press> KeyEngine::swallowableKeys() const {
    std::vector<InputTap::Swallowable::Press> keys;
    for (const auto& binding : pressBindings_) {
        const InputTap::Swallowable::Press press{binding.keyCode, binding.modifiers};
        if (binding.suppress && std::find(keys.begin(), keys.end(), press) == keys.end()) {
            keys.push_back(press);
        }
    }
    return keys;
}

bool KeyEngine::handle(const InputEvent& event) {
    const auto type = event.type;
    if (type != InputEventType::keyDown && type != InputEventType::keyUp &&
        type != InputEventType::flagsChanged && type != InputEventType::systemDefined) {
        return false;
    }
    // Keys the program posts itself pass untouched: a binding whose action posts its own trigger, or a key
    // mirrored onto itself, would otherwise fire again for ever.
    if (captureMode.load(std::memory_order_relaxed) || event.isSyntheticKey()) {
        return false;
    }
    const double at = services_.clock.now();
    // The device registry is queried only when some binding or sequence is scoped to a keyboard.
    // Otherwise no sender is known, and only unscoped bindings can match.
    const auto deviceKey = keyboardScoped_ ? identityCache_.matchKey(event.senderID) : std::nullopt;
    // choose() compares these bits exactly with binding.modifiers, so any other flag bits set on
    // the event cannot stop a match.
    const std::uint64_t flags = event.flags & ModifierFlags::primaryMask;

    if (type == InputEventType::systemDefined) {
        const auto media = ConsumerKey::decode(static_cast<std::int64_t>(type), event.subtype, event.data1);
        // A system-defined event that does not decode as a media key passes.
        if (!media) {
            return false;
        }
        return handleKey(media->isDown ? KeyPhase::down : KeyPhase::up, media->code, flags, media->isRepeat,
                         at, deviceKey);
    }
    if (type == InputEventType::flagsChanged) {
        // A modifier pressed or released on its own reaches the sequences only, and always passes.
        const auto bit = modifierBit(event.keyCode);
        if (bit) {
            // The bit is read after the change. Pressing left shift (56) sets the shift bit, which
            // gives a down. The flags sent on exclude that bit, so Shift alone carries no
            // modifiers.
            const auto phase = (event.flags & *bit) != 0 ? KeyPhase::down : KeyPhase::up;
            fire(sequences_.feed(phase, event.keyCode, flags & ~*bit, at, deviceKey));
        }
        return false;
    }
    return handleKey(type == InputEventType::keyDown ? KeyPhase::down : KeyPhase::up, event.keyCode, flags,
                     event.autorepeat, at, deviceKey);
}

bool KeyEngine::handleKey(KeyPhase phase, std::int64_t keyCode, std::uint64_t flags, bool isRepeat, double at,
                          const std::optional<std::string>& deviceKey) {
    // Auto-repeat key-downs never reach the sequences, so holding a key counts as one keystroke.
    if (!isRepeat) {
        fire(sequences_.feed(phase, keyCode, flags, at, deviceKey));
    }
    if (phase == KeyPhase::down) {
        const auto chosen = choose(keyCode, flags, deviceKey);
        if (!chosen) {
            return false;
        }
        const auto& binding = pressBindings_[*chosen];
        // Only the chosen binding is tested against the frontmost application; a later one is not tried.
        if (const auto& bundleID = binding.bundleID(); bundleID && !frontmostIs(*bundleID)) {
            return false;
        }
        // This is recorded before dispatch so the key-up finds the same binding by key code alone.
        // For example, press Cmd+K, then release Cmd before K: the key-up carries no modifiers but
        // still reaches the Cmd+K binding and is dropped. An auto-repeat key-down overwrites the
        // same entry.
        setPendingUp(keyCode, *chosen);
        dispatch(binding, KeyPhase::down, isRepeat);
        return binding.suppress;
    }
    // Any release of the key code stops its timer, even one no binding took.
    repeater_.stop(keyCode);
    const auto pending = takePendingUp(keyCode);
    // A key-up whose key-down no binding took passes untouched.
    if (!pending) {
        return false;
    }
    const auto& binding = pressBindings_[*pending];
    dispatch(binding, KeyPhase::up, false);
    return binding.suppress;
}

// For example, take binding 0 as K with no keyboard and binding 1 as K scoped to keyboard X. A
// press from X returns 1. A press from any other or unknown keyboard returns 0. With only binding
// 1 present, that press returns none.
std::optional<std::size_t> KeyEngine::choose(std::int64_t keyCode, std::uint64_t flags,
                                             const std::optional<std::string>& deviceKey) const {
    std::optional<std::size_t> first;
    for (std::size_t index = 0; index < pressBindings_.size(); ++index) {
        const auto& binding = pressBindings_[index];
        if (binding.keyCode != keyCode || binding.modifiers != flags) {
            continue;
        }
        if (!binding.deviceKey) {
            first = first.value_or(index);
        } else if (deviceKey && *binding.deviceKey == *deviceKey) {
            return index;
        }
    }
    return first;
}

bool KeyEngine::frontmostIs(const std::string& bundleID) const {
    const auto frontmost = services_.workspace.frontmostApplication();
    // Without a frontmost application, or with an empty bundle id, a scoped binding never matches.
    return frontmost && !frontmost->bundleId.empty() && frontmost->bundleId == bundleID;
}

void KeyEngine::dispatch(const KeyPressBinding& binding, KeyPhase phase, bool isRepeat) {
    // Own repeat: the engine's timer repeats the binding; otherwise the system's auto-repeat key-downs do.
    const bool ownRepeat = binding.repeatWhenHeld && binding.firesOn != KeyPhase::up &&
                           (binding.keyCode >= ConsumerKey::codeBase || heldRepeatOnKeyboards_);
    if (const auto* key = binding.mirroredKey()) {
        mirror(binding, *key, phase, isRepeat, ownRepeat);
        return;
    }
    // A binding that fires at key-up runs once at the release, and its key-downs do nothing.
    if (binding.firesOn == KeyPhase::up) {
        if (phase == KeyPhase::up) {
            run(binding);
        }
        return;
    }
    if (phase == KeyPhase::up) {
        return;
    }
    // The first key-down always runs the action. For example, with a keyboard key set to
    // repeatWhenHeld and heldRepeatOnKeyboards_ off, each system auto-repeat runs it again. With
    // the setting on, the timer runs it instead and the auto-repeats are ignored.
    if (!isRepeat || (binding.repeatWhenHeld && !ownRepeat)) {
        run(binding);
    }
    if (!isRepeat && ownRepeat) {
        // The callback keeps its own copies of the action, message and label. It calls actions.run
        // directly, so timer repeats write no trace line.
        startRepeating(binding, [&actions = services_.actions, action = binding.action(), hud = binding.hud(),
                                 label = binding.label()] { actions.run(action, hud, label); });
    }
}

void KeyEngine::mirror(const KeyPressBinding& binding, const PressKeyAction& key, KeyPhase phase,
                       bool isRepeat, bool ownRepeat) {
    const bool down = phase == KeyPhase::down;
    // Without a timer repeat, each system auto-repeat key-down is mirrored as a further key-down,
    // whatever repeatWhenHeld says.
    if (down && isRepeat && ownRepeat) {
        return; // the engine's timer does the repeating
    }
    if (down && !isRepeat) {
        services_.actions.showMessage(binding.hud(), binding.label(), binding.action().displayName());
    }
    // A key code that names no key posts nothing; the bound key is still taken as the binding says.
    const auto event = mirroredEvent(key.keyCode, down, modifierFlags(key.modifiers));
    if (!event) {
        return;
    }
    post(services_.keys, *event);
    if (down && !isRepeat && ownRepeat) {
        // Each tick posts a copy of the same key-down event.
        startRepeating(binding, [&keys = services_.keys, event = *event] { post(keys, event); });
    }
}

void KeyEngine::run(const KeyPressBinding& binding) {
    // The trace string is built only when tracing is on.
    if (services_.trace.enabled()) {
        services_.trace.line("[key] press binding → " + binding.action().displayName());
    }
    services_.actions.run(binding.action(), binding.hud(), binding.label());
}

void KeyEngine::fire(const std::vector<SequenceEngine::Completed>& completed) {
    // Each completed sequence is logged and run, in the order feed() returned them. The sequence
    // name serves as the trigger description.
    for (const auto& sequence : completed) {
        services_.log.append("Key sequence '" + sequence.name + "' → " + sequence.action.displayName());
        services_.actions.run(sequence.action, sequence.hud, sequence.name);
    }
}

void KeyEngine::startRepeating(const KeyPressBinding& binding, std::function<void()> fire) {
    // With the defaults this logs "every 100 ms after 400 ms".
    services_.log.append("Key repeat: " + binding.label() + " held — repeating " +
                         binding.action().displayName() + " every " + wholeMilliseconds(heldRepeatInterval_) +
                         " ms after " + wholeMilliseconds(heldRepeatDelay_) + " ms");
    // The repeater keys on the bound key code, so starting replaces any earlier repeat of that
    // key.
    repeater_.start(binding.keyCode, heldRepeatDelay_, heldRepeatInterval_, std::move(fire));
}

void KeyEngine::setPendingUp(std::int64_t keyCode, std::size_t binding) {
    // A linear search is enough because only a few keys are held at once. Each key code has at
    // most one entry.
    const auto found = std::find_if(pendingUps_.begin(), pendingUps_.end(),
                                    [&](const auto& entry) { return entry.first == keyCode; });
    if (found != pendingUps_.end()) {
        found->second = binding;
    } else {
        pendingUps_.emplace_back(keyCode, binding);
    }
}

std::optional<std::size_t> KeyEngine::takePendingUp(std::int64_t keyCode) {
    const auto found = std::find_if(pendingUps_.begin(), pendingUps_.end(),
                                    [&](const auto& entry) { return entry.first == keyCode; });
    if (found == pendingUps_.end()) {
        return std::nullopt;
    }
    const std::size_t binding = found->second;
    // Erasing the entry means a second key-up for the same key finds nothing and passes.
    pendingUps_.erase(found);
    return binding;
}

} // namespace fw
