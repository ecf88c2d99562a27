#include "editor/model/HUDEditing.h"

#include "actions/HUDContentView.h"
#include "base/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>

namespace fw::hudEditing {

namespace {

// White space as the overlay trims it, Unicode spaces included: what is blank here shows nothing there.
bool blank(const std::optional<std::string>& text) {
    return !text || trimmedWhitespace(*text).empty();
}

} // namespace

std::optional<double> stepped(std::optional<double> value, const Stepper& stepper, int direction) {
    const double shown = value.value_or(stepper.shownWhileAbsent);
    const double next = std::clamp(shown + direction * stepper.step, stepper.lowest, stepper.highest);
    if (next == shown || (direction > 0 && next < shown) || (direction < 0 && next > shown)) {
        return std::nullopt;
    }
    return next;
}

std::optional<std::string> storedText(std::string typed) {
    return typed.empty() ? std::nullopt : std::optional(std::move(typed));
}

bool hasText(const HUDConfig& config) {
    return !blank(config.title) || !blank(config.subtitle);
}

std::string pointsLabel(double value) {
    // Only a hand-edited file holds a size beyond the 64-bit range; it shows as the nearest end.
    constexpr double limit = 9.2e18;
    const double whole = std::isnan(value) ? 0 : std::trunc(std::clamp(value, -limit, limit));
    return std::to_string(static_cast<std::int64_t>(whole)) + " pt";
}

// As printf's "%g" writes it in the C locale, whatever the user's: the program runs under the user's
// locale, where printf would write "1,5 s".
std::string secondsLabel(double value) {
    return fmt::format("{:g} s", value);
}

HUDConfig withAutomaticTextColor(HUDConfig config, bool automatic) {
    if (automatic) {
        config.textColor.reset();
    } else if (!config.textColor) {
        config.textColor = config.background ? automaticTextColor(*config.background) : HUDColor{1, 1, 1, 1};
    }
    return config;
}

HUDConfig previewed(HUDConfig config) {
    config.enabled.reset();
    return config;
}

} // namespace fw::hudEditing
