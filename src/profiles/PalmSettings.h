#pragma once

#include "profiles/RecordFields.h"

#include <optional>

namespace fw {

// Global palm-rejection tuning, kept in the index rather than in a profile. Every member is optional; the
// recogniser applies its own defaults.
struct PalmSettings {
    std::optional<bool> enabled; // absent or true: palm rejection is on
    std::optional<double> maxTouchSize;
    std::optional<double> lateArrivalMs;
    std::optional<double> maxSpan; // fraction of the surface from 0 to 1
    std::optional<double> sizeOutlierRatio;
    bool operator==(const PalmSettings&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("enabled", self.enabled);
        f.optional("maxTouchSize", self.maxTouchSize);
        f.optional("lateArrivalMs", self.lateArrivalMs);
        f.optional("maxSpan", self.maxSpan);
        f.optional("sizeOutlierRatio", self.sizeOutlierRatio);
    }
    static JsonResult<PalmSettings> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<PalmSettings>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
