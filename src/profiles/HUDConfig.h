#pragma once

#include "base/EnumStrings.h"
#include "profiles/RecordFields.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// An sRGB colour with opacity, each component from 0 to 1. All four are required in JSON.
struct HUDColor {
    double r = 0, g = 0, b = 0, a = 0;
    bool operator==(const HUDColor&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("r", self.r);
        f.required("g", self.g);
        f.required("b", self.b);
        f.required("a", self.a);
    }
    static JsonResult<HUDColor> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<HUDColor>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

// Where on the screen the message card sits.
enum class HUDPosition { topLeft, top, topRight, left, center, right, bottomLeft, bottom, bottomRight };

template <> struct EnumStrings<HUDPosition> {
    static constexpr std::array<std::string_view, 9> names{
        "topLeft", "top", "topRight", "left", "center", "right", "bottomLeft", "bottom", "bottomRight"};
};

// A binding's on-screen message. Every member is optional: the overlay supplies the defaults, so an
// absent member and a member holding the overlay's default are different things here.
struct HUDConfig {
    std::optional<bool> enabled; // only an explicit false suppresses the message
    std::optional<std::string> title;
    std::optional<double> titleSize;
    std::optional<std::string> subtitle;
    std::optional<double> subtitleSize;
    std::optional<double> duration;
    std::optional<HUDColor> background;
    std::optional<HUDColor> textColor;
    std::optional<double> cornerRadius;
    std::optional<HUDPosition> position;
    bool operator==(const HUDConfig&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("enabled", self.enabled);
        f.optional("title", self.title);
        f.optional("titleSize", self.titleSize);
        f.optional("subtitle", self.subtitle);
        f.optional("subtitleSize", self.subtitleSize);
        f.optional("duration", self.duration);
        f.optional("background", self.background);
        f.optional("textColor", self.textColor);
        f.optional("cornerRadius", self.cornerRadius);
        f.optional("position", self.position);
    }
    static JsonResult<HUDConfig> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<HUDConfig>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
