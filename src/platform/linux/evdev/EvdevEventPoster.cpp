#include "platform/linux/evdev/EvdevEventPoster.h"

#include "platform/linux/PostedMediaKey.h"
#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <array>
#include <linux/input.h>
#include <variant>

namespace fw {

namespace {

struct ModifierKeys {
    std::uint64_t flag;
    std::uint16_t left;
    std::uint16_t right;
    std::int64_t rightKeyCode; // the program's code of the right-hand key
};

constexpr std::array<ModifierKeys, 4> modifierKeys{{
    {Keysyms::commandFlag, KEY_LEFTMETA, KEY_RIGHTMETA, 54},
    {Keysyms::optionFlag, KEY_LEFTALT, KEY_RIGHTALT, 61},
    {Keysyms::controlFlag, KEY_LEFTCTRL, KEY_RIGHTCTRL, 62},
    {Keysyms::shiftFlag, KEY_LEFTSHIFT, KEY_RIGHTSHIFT, 60},
}};

// The flag a modifier key sets; none for every other key.
std::optional<std::uint64_t> flagOfCode(std::uint16_t code) {
    for (const auto& keys : modifierKeys) {
        if (code == keys.left || code == keys.right) {
            return keys.flag;
        }
    }
    return std::nullopt;
}

std::optional<std::uint16_t> codeOfFlag(std::uint64_t flag) {
    for (const auto& keys : modifierKeys) {
        if (keys.flag == flag) {
            return keys.left;
        }
    }
    return std::nullopt;
}

// The program's buttons (0 left, 1 right, 2 middle, 3 and up the side buttons) as evdev names them.
std::optional<std::uint16_t> buttonCode(std::int64_t button) {
    static constexpr std::array<std::uint16_t, 8> codes{BTN_LEFT,  BTN_RIGHT,   BTN_MIDDLE, BTN_SIDE,
                                                        BTN_EXTRA, BTN_FORWARD, BTN_BACK,   BTN_TASK};
    if (button < 0 || button >= static_cast<std::int64_t>(codes.size())) {
        return std::nullopt;
    }
    return codes[static_cast<std::size_t>(button)];
}

constexpr std::int64_t tabKey = 48;

} // namespace

EvdevEventPoster::EvdevEventPoster(Parts parts)
    : parts_(std::move(parts))
    , cannotLift_(parts_.log,
                  "Posting keys: a modifier held on a keyboard the program has not taken cannot be "
                  "let go; posted keys go out with it held") {}

bool EvdevEventPoster::post(const PostedEvent& event) {
    return parts_.output.post([&](Posting& output) {
        forgetLetGoAside(output);
        return std::visit(
            [&](const auto& kind) {
                using T = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<T, KeyboardEvent>) {
                    return postKey(output, kind);
                } else if constexpr (std::is_same_v<T, MouseButtonEvent>) {
                    return postClick(output, kind);
                } else if constexpr (std::is_same_v<T, SystemDefinedEvent>) {
                    return postMedia(output, kind);
                } else {
                    return false;
                }
            },
            event.kind);
    });
}

bool EvdevEventPoster::movePointer(Point to) {
    return parts_.output.post([&](Posting& output) { return output.placesPointer() && output.move(to); });
}

bool EvdevEventPoster::postKey(Posting& output, const KeyboardEvent& key) {
    const auto keysym = Keysyms::keysymOfKey(key.keyCode);
    if (const auto flag = keysym ? Keysyms::flagOfKeysym(*keysym) : std::nullopt) {
        letGo(output, chord_.end());
        if (*flag == Keysyms::commandFlag) {
            return postCommand(output, key.down);
        }
        const auto code = codeOfFlag(*flag);
        held_ = key.down ? held_ | *flag : held_ & ~*flag;
        return output.key(*code, key.down);
    }
    // By the key code, not its symbol: a key only the layout names (ß) is known by its place.
    const auto code = parts_.keyOfKeyCode(key.keyCode);
    if (!code) {
        return false;
    }
    if (!chord_.keptBy(*code, key.down)) {
        letGo(output, chord_.end());
    }
    const bool opensSwitcher = key.keyCode == tabKey && key.down && (key.flags & Keysyms::commandFlag) != 0;
    if (!settleCommand(output, opensSwitcher)) {
        return false;
    }
    if (!key.down) {
        return releaseKey(output, key, *code);
    }
    // The person's modifiers stay let go while the key is down: pressed again sooner, they would join the
    // key's auto-repeat.
    std::vector<Chord::Modifier> chord;
    const bool ok = withModifiers(
        output, key.flags, key.flags, [&] { return output.key(*code, true); }, &aside_[*code], &chord);
    chord_.pressed(*code, chord);
    return ok;
}

bool EvdevEventPoster::releaseKey(Posting& output, const KeyboardEvent& key, std::uint16_t code) {
    const auto chord = chord_.release(code, key.flags);
    letGo(output, chord.before);
    const bool ok = withModifiers(output, key.flags, 0, [&] {
        const bool released = output.key(code, false);
        return letGo(output, chord.after) && released;
    });
    pressAsideAgain(output, code);
    return ok;
}

bool EvdevEventPoster::letGo(Posting& output, const std::vector<std::uint16_t>& keys) {
    bool ok = true;
    for (const std::uint16_t key : keys) {
        ok = output.key(key, false) && ok;
    }
    return ok;
}

void EvdevEventPoster::pressAsideAgain(Posting& output, std::uint16_t code) {
    const auto found = aside_.find(code);
    if (found == aside_.end()) {
        return;
    }
    const auto stillHeld = output.liftable();
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
        if (stillHeld.contains(*it)) {
            output.lift(*it, true);
        }
    }
    aside_.erase(found);
}

void EvdevEventPoster::forgetLetGoAside(const Posting& output) {
    const auto stillHeld = output.liftable();
    for (auto& [key, modifiers] : aside_) {
        std::erase_if(modifiers, [&](std::uint16_t code) { return !stillHeld.contains(code); });
    }
}

bool EvdevEventPoster::postCommand(Posting& output, bool down) {
    if (down) {
        held_ |= Keysyms::commandFlag;
        commandPending_ = !commandStandIn_;
        return true;
    }
    if (!settleCommand(output, false)) {
        return false;
    }
    held_ &= ~Keysyms::commandFlag;
    // Without a press of its own before, the release goes out as Super's, like any other modifier's.
    const auto standIn = commandStandIn_.value_or(KEY_LEFTMETA);
    commandStandIn_.reset();
    return output.key(standIn, false);
}

bool EvdevEventPoster::settleCommand(Posting& output, bool opensSwitcher) {
    if (!commandPending_) {
        return true;
    }
    commandPending_ = false;
    commandStandIn_ = codeOfFlag(opensSwitcher ? parts_.switcherFlag : Keysyms::commandFlag);
    return commandStandIn_ && output.key(*commandStandIn_, true);
}

bool EvdevEventPoster::postClick(Posting& output, const MouseButtonEvent& click) {
    const auto button = buttonCode(click.button);
    if (!button) {
        return false;
    }
    letGo(output, chord_.end());
    if (!settleCommand(output, false)) {
        return false;
    }
    // Where the desktop's layout is not known, the click goes where the pointer is: a click put back
    // after it was held is still where it was made.
    if (click.down && output.placesPointer() && !output.move(click.location)) {
        return false;
    }
    return withModifiers(output, click.flags, click.flags,
                         [&] { return output.button(*button, click.down); });
}

bool EvdevEventPoster::postMedia(Posting& output, const SystemDefinedEvent& media) {
    const auto key = postedMediaKey(media);
    const auto code = key ? parts_.keyOfKeysym(key->keysym) : std::nullopt;
    if (!code) {
        return false;
    }
    letGo(output, chord_.end());
    // The desktop takes a volume or brightness key only alone, or with Shift and Alt for fine steps: the
    // person's modifiers (the chord that fired the binding) are let go of around it.
    return settleCommand(output, false) && withModifiers(output, media.modifierFlags, media.modifierFlags,
                                                         [&] { return output.key(*code, key->down); });
}

bool EvdevEventPoster::withModifiers(Posting& output, std::uint64_t flags, std::uint64_t press,
                                     const std::function<bool()>& post, std::vector<std::uint16_t>* aside,
                                     std::vector<Chord::Modifier>* chord) {
    std::set<std::uint16_t> persons; // the person's modifier keys that stay down for the desktop
    std::vector<std::uint16_t> lifted;
    for (const std::uint16_t code : output.liftable()) {
        if (isAside(code)) {
            continue; // let go already, until the key it was let go for is up
        }
        if (const auto flag = flagOfCode(code)) {
            if (((flags | held_) & *flag) != 0) {
                persons.insert(code);
            } else {
                lifted.push_back(code);
            }
        }
    }
    // A modifier held on a keyboard out of reach is down for the desktop already: the key wants it, or it
    // cannot be helped.
    bool unwanted = false;
    for (const std::uint16_t code :
         parts_.heldElsewhere ? parts_.heldElsewhere() : std::set<std::uint16_t>{}) {
        if (const auto flag = flagOfCode(code)) {
            persons.insert(code);
            unwanted = unwanted || (flags & *flag) == 0;
        }
    }
    if (unwanted) {
        cannotLift_.tell();
    }
    bool ok = true;
    for (const std::uint16_t code : lifted) {
        ok = output.lift(code, false) && ok;
    }
    std::vector<Chord::Modifier> pressed;
    for (const auto& modifier : modifierKeys) {
        if ((press & modifier.flag) == 0 || (held_ & modifier.flag) != 0) {
            continue;
        }
        // The person's own key may come up at any moment, its release even on its way to the desktop
        // already (and a post kept until the output opens goes out later still): the chord holds a key of
        // its own, one the person does not hold, so that it keeps the flag. Pressing the very key the person
        // holds would not count, and letting it go would end their hold.
        if (const auto key = ownKeyOf(modifier.flag, persons)) {
            ok = output.key(*key, true) && ok;
            pressed.push_back({*key, modifier.flag});
        }
    }
    ok = ok && post();
    if (chord) {
        *chord = pressed;
    }
    for (auto it = pressed.rbegin(); !chord && it != pressed.rend(); ++it) {
        output.key(it->key, false);
    }
    if (aside) {
        aside->insert(aside->end(), lifted.begin(), lifted.end());
        return ok;
    }
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
        output.lift(*it, true);
    }
    return ok;
}

std::optional<std::uint16_t> EvdevEventPoster::ownKeyOf(std::uint64_t flag,
                                                        const std::set<std::uint16_t>& persons) const {
    for (const auto& keys : modifierKeys) {
        if (keys.flag != flag) {
            continue;
        }
        if (!persons.contains(keys.left)) {
            return keys.left;
        }
        // A right-hand key the layout made into something else (AltGr) does not hold the flag.
        if (!persons.contains(keys.right) && parts_.keyOfKeyCode(keys.rightKeyCode) == keys.right) {
            return keys.right;
        }
    }
    return std::nullopt; // every key of it held: only the person's can hold it
}

bool EvdevEventPoster::isAside(std::uint16_t code) const {
    return std::ranges::any_of(aside_, [&](const auto& entry) {
        return std::ranges::find(entry.second, code) != entry.second.end();
    });
}

} // namespace fw
