/*
 * Converts between the screen keys of a values dictionary and the ScreenRef and ScreenTarget
 * types, and builds the shared positioning field of the zone moves. A target is written as a mode
 * string and, for a specific display, its vendor, model, serial and name keys. Reading checks the
 * mode first and needs all three numbers for a specific display. zoneScreenSuffix reads through
 * screenTarget, so an unreadable mode is phrased like the window's screen.
 */
#include "editor/model/ScreenValues.h"

#include "base/Overloaded.h"

namespace fw {

const FieldSpec& zonePositioningField() {
    // A function-local static is built on the first call and the same object is returned
    // afterwards, so callers may keep the reference.
    static const FieldSpec field{
        .key = "positioning",
        .label = "Position",
        .help =
            "How the window sits in the target zone when a dimension is preserved. “At center” / “At edge” "
            "fill the zone along the direction of travel and keep the other dimension (centered or flush). "
            "The “only along traversal axis” variants don't resize and don't move sideways (the window just "
            "slides to the target zone along the direction of travel).",
        .kind = FieldKinds::Enumeration{{
            enumOption("center", "At center"),
            enumOption("edge", "At edge"),
            enumOption("centerAlongAxis", "At center (only along traversal axis)"),
            enumOption("edgeAlongAxis", "At edge (only along traversal axis)"),
        }},
        .optional = true,
        .advanced = true,
        .defaultText = fixedDefault("at center"),
        .showWhen = {},
    };
    return field;
}

std::optional<ScreenRef> screenRef(const FieldValues& values) {
    const auto vendor = intValue(values, ScreenKeys::vendor);
    const auto model = intValue(values, ScreenKeys::model);
    const auto serial = intValue(values, ScreenKeys::serial);
    // The name is optional, but one missing number means no display even when the other two are
    // present.
    if (!vendor || !model || !serial) {
        return std::nullopt;
    }
    return ScreenRef{
        .vendor = *vendor, .model = *model, .serial = *serial, .name = stringValue(values, ScreenKeys::name)};
}

void setScreenRef(const std::optional<ScreenRef>& screen, FieldValues& values) {
    // Reads one numeric member through a pointer to member and gives none without a display, so
    // each key below is removed.
    const auto member = [&](std::int64_t ScreenRef::*field) {
        return screen ? std::optional<std::int64_t>((*screen).*field) : std::nullopt;
    };
    setOrRemove(values, ScreenKeys::vendor, member(&ScreenRef::vendor));
    setOrRemove(values, ScreenKeys::model, member(&ScreenRef::model));
    setOrRemove(values, ScreenKeys::serial, member(&ScreenRef::serial));
    // Without a display name the key is removed, so a name left by an earlier display cannot stay
    // beside new numbers.
    setOrRemove(values, ScreenKeys::name, screen ? screen->name : std::nullopt);
}

std::optional<ScreenTarget> optionalScreenTarget(const FieldValues& values) {
    const auto mode = stringValue(values, ScreenKeys::mode);
    // An absent mode compares unequal to every string and falls through to none.
    if (mode == "window") {
        return ScreenTarget::windowScreen();
    }
    if (mode == "pointer") {
        return ScreenTarget::pointerScreen();
    }
    // "specific" with incomplete numbers yields none, like "absolute" or an unknown mode.
    if (mode == "specific") {
        if (auto screen = screenRef(values)) {
            return ScreenTarget::specific(std::move(*screen));
        }
    }
    return std::nullopt;
}

ScreenTarget screenTarget(const FieldValues& values) {
    // Example: mode "absolute" gives none from optionalScreenTarget and therefore the window's
    // screen here.
    return optionalScreenTarget(values).value_or(ScreenTarget::windowScreen());
}

void setScreenTarget(const ScreenTarget& target, FieldValues& values) {
    std::visit(Overloaded{
                   [&](const ScreenTarget::WindowScreen&) {
                       // Only the mode is written. Any display keys already present stay, and
                       // screenRef can still read them.
                       values.insert_or_assign(std::string(ScreenKeys::mode), std::string("window"));
                   },
                   [&](const ScreenTarget::PointerScreen&) {
                       values.insert_or_assign(std::string(ScreenKeys::mode), std::string("pointer"));
                   },
                   [&](const ScreenTarget::Specific& specific) {
                       values.insert_or_assign(std::string(ScreenKeys::mode), std::string("specific"));
                       // Writes all four screen keys, removing the name when this display has
                       // none.
                       setScreenRef(specific.screen, values);
                   },
               },
               target.kind);
}

std::string zoneScreenSuffix(const FieldValues& values) {
    return std::visit(
        Overloaded{
            [](const ScreenTarget::WindowScreen&) { return std::string(); },
            [](const ScreenTarget::PointerScreen&) {
                // Each suffix starts with a space so it can be appended straight to a sentence;
                // the window's screen adds nothing.
                return std::string(" on the screen under the pointer");
            },
            [](const ScreenTarget::Specific& specific) { return " on " + specific.screen.label(); },
        },
        screenTarget(values).kind);
}

} // namespace fw
