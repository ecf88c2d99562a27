#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/model/FieldValue.h"
#include "profiles/ScreenRef.h"
#include "profiles/ScreenTarget.h"

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The value keys of the display a window or pointer action works on.
namespace ScreenKeys {
inline constexpr std::string_view mode = "screenMode"; // "window", "pointer", "specific" or "absolute"
inline constexpr std::string_view vendor = "scrVendor";
inline constexpr std::string_view model = "scrModel";
inline constexpr std::string_view serial = "scrSerial";
inline constexpr std::string_view name = "scrName";
} // namespace ScreenKeys

// The "positioning" field of the grid-move action kinds. Built once and shared.
const FieldSpec& zonePositioningField();

// The chosen display, when vendor, model and serial are all recorded.
std::optional<ScreenRef> screenRef(const FieldValues& values);
// Writes the display into the screen keys (the name only when it has one); none removes them all.
void setScreenRef(const std::optional<ScreenRef>& screen, FieldValues& values);

// The target the mode names; the window's screen for anything else and for "specific" without a display.
ScreenTarget screenTarget(const FieldValues& values);
// As screenTarget, but none (absolute coordinates) for every mode that names no screen.
std::optional<ScreenTarget> optionalScreenTarget(const FieldValues& values);
// The window's and the pointer's screen leave the screen keys as they are.
void setScreenTarget(const ScreenTarget& target, FieldValues& values);

// "", " on the screen under the pointer" or " on " + the display's name.
std::string zoneScreenSuffix(const FieldValues& values);

} // namespace fw
