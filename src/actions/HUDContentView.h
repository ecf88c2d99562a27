#pragma once

#include "profiles/HUDConfig.h"

#include <string>

namespace fw {

// What one on-screen message shows and how: a title over a subtitle, centred on a rounded card, with the
// overlay's default filled in for every member the binding leaves out. Sizes and colours a user could mistype
// into a broken card (a negative font size, a colour component outside 0…1) are brought into range. Sizes
// are in points.
struct HUDContentView {
    // Long texts wrap within the proposed width, padding included.
    static constexpr double proposedWidth = 480;
    static constexpr double spacing = 4; // between the title and the subtitle
    static constexpr double horizontalPadding = 28;
    static constexpr double verticalPadding = 18;

    static constexpr double defaultTitleSize = 28;
    static constexpr double defaultSubtitleSize = 15;
    static constexpr double defaultCornerRadius = 16;
    static constexpr HUDColor defaultBackground{0.08, 0.08, 0.1, 0.75};
    // Beyond this a size is taken for a typing slip.
    static constexpr double largestSize = 512;

    std::string title; // no title line when empty
    std::string subtitle;
    double titleSize = defaultTitleSize;
    double subtitleSize = defaultSubtitleSize;
    HUDColor background = defaultBackground;
    HUDColor textColor;
    // The subtitle is a little fainter than the title, unless the user chose the text colour.
    double subtitleOpacity = 1;
    double cornerRadius = defaultCornerRadius;
    bool operator==(const HUDContentView&) const = default;

    static HUDContentView make(std::string title, std::string subtitle, const HUDConfig& config);
};

// Black on a light, mostly opaque background; white otherwise.
HUDColor automaticTextColor(const HUDColor& background);

} // namespace fw
