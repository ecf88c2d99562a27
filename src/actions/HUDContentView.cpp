/*
 * Turns one binding's overlay settings into card content. Each size falls back to its default when
 * absent or NaN and is otherwise clamped to its range. Each colour component is clamped to 0…1.
 * The text colour is either the user's, with the subtitle at full opacity, or chosen from the
 * background's brightness, with the subtitle dimmed.
 */
#include "actions/HUDContentView.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr double automaticSubtitleOpacity = 0.85;

// An absent or non-finite value gives the fallback; others are clamped to [low, high].
double inRange(const std::optional<double>& value, double fallback, double low, double high) {
    // Only NaN is replaced by the fallback; an infinity is not NaN, so it is clamped to the nearer
    // bound instead.
    if (!value || std::isnan(*value)) {
        return fallback;
    }
    return std::clamp(*value, low, high);
}

HUDColor clamped(const HUDColor& color) {
    // Each component converts into an optional here, so a NaN component becomes 0 and any other is
    // clamped to 0…1.
    const auto unit = [](double component) { return inRange(component, 0, 0, 1); };
    return {unit(color.r), unit(color.g), unit(color.b), unit(color.a)};
}

} // namespace

HUDContentView HUDContentView::make(std::string title, std::string subtitle, const HUDConfig& config) {
    HUDContentView content;
    content.title = std::move(title);
    content.subtitle = std::move(subtitle);
    content.titleSize = inRange(config.titleSize, defaultTitleSize, 1, largestSize);
    content.subtitleSize = inRange(config.subtitleSize, defaultSubtitleSize, 1, largestSize);
    content.cornerRadius = inRange(config.cornerRadius, defaultCornerRadius, 0, largestSize);
    content.background = clamped(config.background.value_or(defaultBackground));
    if (config.textColor) {
        content.textColor = clamped(*config.textColor);
        content.subtitleOpacity = 1;
    } else {
        content.textColor = automaticTextColor(content.background);
        content.subtitleOpacity = automaticSubtitleOpacity;
    }
    return content;
}

HUDColor automaticTextColor(const HUDColor& background) {
    // Weighted brightness: the default background (0.08, 0.08, 0.1) gives about 0.082, well under
    // 0.6, so its text is white.
    const double luminance = 0.299 * background.r + 0.587 * background.g + 0.114 * background.b;
    const bool light = luminance > 0.6 && background.a > 0.4;
    return light ? HUDColor{0, 0, 0, 1} : HUDColor{1, 1, 1, 1};
}

} // namespace fw
