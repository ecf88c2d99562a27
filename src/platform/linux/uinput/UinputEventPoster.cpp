#include "platform/linux/uinput/UinputEventPoster.h"

#include "platform/linux/PostedMediaKey.h"
#include "platform/linux/keys/Keysyms.h"
#include "platform/linux/uinput/OwnInputDevices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace fw {

namespace {

struct ModifierKeys {
    std::uint64_t flag;
    std::uint16_t left;
    std::uint16_t right;
};

constexpr std::array<ModifierKeys, 4> modifierKeys{{
    {Keysyms::commandFlag, KEY_LEFTMETA, KEY_RIGHTMETA},
    {Keysyms::optionFlag, KEY_LEFTALT, KEY_RIGHTALT},
    {Keysyms::controlFlag, KEY_LEFTCTRL, KEY_RIGHTCTRL},
    {Keysyms::shiftFlag, KEY_LEFTSHIFT, KEY_RIGHTSHIFT},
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

} // namespace

int pointerAxisValue(double coordinate, double origin, double extent) {
    if (!(extent > 0)) {
        return 0;
    }
    // The desktop scales a value v to v * extent / (maximum + 1) pixels: aim at the middle of the pixel.
    const double steps = kOwnPointerAxisSteps;
    const double value = std::floor((std::floor(coordinate - origin) + 0.5) * steps / extent);
    return static_cast<int>(std::clamp(value, 0.0, steps - 1));
}

UinputEventPoster::UinputEventPoster(Parts parts)
    : parts_(std::move(parts))
    , cannotLift_(parts_.log,
                  "Posting keys: a modifier held on a keyboard the program has not taken cannot be "
                  "let go; posted keys go out with it held") {}

bool UinputEventPoster::post(const PostedEvent& event) {
    return parts_.relay.post([&](Posting& keys) {
        return std::visit(
            [&](const auto& kind) {
                using T = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<T, KeyboardEvent>) {
                    return postKey(keys, kind);
                } else if constexpr (std::is_same_v<T, MouseButtonEvent>) {
                    return postClick(keys, kind);
                } else if constexpr (std::is_same_v<T, SystemDefinedEvent>) {
                    return postMedia(keys, kind);
                } else {
                    return false;
                }
            },
            event.kind);
    });
}

bool UinputEventPoster::movePointer(Point to) {
    return parts_.relay.post([&](Posting&) { return move(to); });
}

bool UinputEventPoster::postKey(Posting& keys, const KeyboardEvent& key) {
    const auto keysym = Keysyms::keysymOfKey(key.keyCode);
    if (const auto flag = keysym ? Keysyms::flagOfKeysym(*keysym) : std::nullopt) {
        const auto code = codeOfFlag(*flag);
        held_ = key.down ? held_ | *flag : held_ & ~*flag;
        return keys.key(*code, key.down);
    }
    // By the key code, not its symbol: a key only the layout names (ß) is known by its place.
    const auto code = parts_.keyOfKeyCode(key.keyCode);
    if (!code) {
        return false;
    }
    return withModifiers(keys, key.flags, [&] { return keys.key(*code, key.down); });
}

bool UinputEventPoster::postClick(Posting& keys, const MouseButtonEvent& click) {
    const auto button = buttonCode(click.button);
    if (!button) {
        return false;
    }
    // Where the desktop's layout is not known, the click goes where the pointer is: a click put back
    // after it was held is still where it was made.
    if (click.down && parts_.layout() && !move(click.location)) {
        return false;
    }
    return withModifiers(keys, click.flags,
                         [&] { return pointerReport({inputEvent(EV_KEY, *button, click.down ? 1 : 0)}); });
}

bool UinputEventPoster::postMedia(Posting& keys, const SystemDefinedEvent& media) {
    const auto key = postedMediaKey(media);
    const auto code = key ? parts_.keyOfKeysym(key->keysym) : std::nullopt;
    return code && keys.key(*code, key->down);
}

bool UinputEventPoster::move(Point to) {
    const auto layout = parts_.layout();
    if (!layout) {
        return false;
    }
    return pointerReport(
        {inputEvent(EV_ABS, ABS_X, pointerAxisValue(to.x, layout->minX(), layout->width())),
         inputEvent(EV_ABS, ABS_Y, pointerAxisValue(to.y, layout->minY(), layout->height()))});
}

bool UinputEventPoster::pointerReport(std::vector<input_event> events) {
    events.push_back(inputEvent(EV_SYN, SYN_REPORT, 0));
    return parts_.pointer.write(events);
}

bool UinputEventPoster::withModifiers(Posting& keys, std::uint64_t flags, const std::function<bool()>& post) {
    std::uint64_t down = held_;
    std::vector<std::uint16_t> lifted;
    for (const std::uint16_t code : keys.heldByDevices()) {
        if (const auto flag = flagOfCode(code)) {
            if (((flags | held_) & *flag) != 0) {
                down |= *flag;
            } else {
                lifted.push_back(code);
            }
        }
    }
    const auto elsewhere = parts_.heldElsewhere ? parts_.heldElsewhere() : std::set<std::uint16_t>{};
    if (std::any_of(elsewhere.begin(), elsewhere.end(), [&](std::uint16_t code) {
            const auto flag = flagOfCode(code);
            return flag && (flags & *flag) == 0;
        })) {
        cannotLift_.tell();
    }
    bool ok = true;
    for (const std::uint16_t code : lifted) {
        ok = keys.lift(code, false) && ok;
    }
    std::vector<std::uint16_t> pressed;
    for (const auto& modifier : modifierKeys) {
        if ((flags & modifier.flag) != 0 && (down & modifier.flag) == 0) {
            ok = keys.key(modifier.left, true) && ok;
            pressed.push_back(modifier.left);
        }
    }
    ok = ok && post();
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
        keys.key(*it, false);
    }
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
        keys.lift(*it, true);
    }
    return ok;
}

} // namespace fw
