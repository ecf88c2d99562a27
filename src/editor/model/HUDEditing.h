#pragma once

#include "profiles/HUDConfig.h"

#include <optional>
#include <string>

namespace fw {

// The editing steps of the on-screen message editor, kept apart from its controls so that each rule can be
// checked alone. Absent fields show the overlay's own defaults.
namespace hudEditing {

// A stepper over one optional number: the value it shows while the field is absent, its range and its step.
struct Stepper {
    double shownWhileAbsent;
    double lowest;
    double highest;
    double step;
};

inline constexpr Stepper titleSize{28, 10, 120, 1};
inline constexpr Stepper subtitleSize{15, 8, 72, 1};
inline constexpr Stepper duration{1.5, 0.5, 10, 0.25};
inline constexpr Stepper cornerRadius{16, 0, 40, 1};

// The value one arrow press stores, or nothing when the arrow stops at the end of the range. The first press
// on an absent field stores the shown value plus or minus one step.
std::optional<double> stepped(std::optional<double> value, const Stepper& stepper, int direction);

// What a text field stores: nothing for an empty text, the text as typed otherwise (spaces included).
std::optional<std::string> storedText(std::string typed);

// Whether the title or the subtitle holds anything but white space: a preview needs something to show.
bool hasText(const HUDConfig& config);

// "28 pt": the whole number, fraction dropped.
std::string pointsLabel(double value);
// "1.75 s".
std::string secondsLabel(double value);

// The configuration with the automatic text colour switched on (the text colour dropped) or off. Switching
// it off seeds a text colour from the fill by the overlay's own rule (white while there is no fill); a text
// colour already chosen stays.
HUDConfig withAutomaticTextColor(HUDConfig config, bool automatic);

// What the preview shows: the message even when the binding has it switched off.
HUDConfig previewed(HUDConfig config);

} // namespace hudEditing
} // namespace fw
