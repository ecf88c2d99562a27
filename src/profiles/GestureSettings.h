#pragma once

#include "profiles/RecordFields.h"
#include "profiles/ZoneDetection.h"

#include <optional>

namespace fw {

// Global gesture tuning, one record for the whole program, kept in the index rather than in a profile.
// Every member is optional; each reader applies its own default.
struct GestureSettings {
    std::optional<double> longTouchMs;
    std::optional<double> trackpadTopEdge;   // fraction of the surface height from 0 to 1
    std::optional<double> magicMouseTopEdge; // the same for the Magic Mouse
    std::optional<double> forceClickPressure;
    std::optional<ZoneDetection> zoneDetection; // absent counts as center
    std::optional<double> heldRepeatDelayMs;
    std::optional<double> heldRepeatIntervalMs;
    std::optional<bool> heldRepeatOnKeyboards;
    bool operator==(const GestureSettings&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("longTouchMs", self.longTouchMs);
        f.optional("trackpadTopEdge", self.trackpadTopEdge);
        f.optional("magicMouseTopEdge", self.magicMouseTopEdge);
        f.optional("forceClickPressure", self.forceClickPressure);
        f.optional("zoneDetection", self.zoneDetection);
        f.optional("heldRepeatDelayMs", self.heldRepeatDelayMs);
        f.optional("heldRepeatIntervalMs", self.heldRepeatIntervalMs);
        f.optional("heldRepeatOnKeyboards", self.heldRepeatOnKeyboards);
    }
    static JsonResult<GestureSettings> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<GestureSettings>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
