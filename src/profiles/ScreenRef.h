#pragma once

#include "profiles/RecordFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// A display as stored in profiles: by its hardware identity, since display ids change when monitors are
// reconnected.
struct ScreenRef {
    std::int64_t vendor = 0;
    std::int64_t model = 0;
    std::int64_t serial = 0;
    std::optional<std::string> name; // shown to the user only; never part of the identity

    // "vendor:model:serial" in decimal: two references with the same key denote the same display.
    std::string matchKey() const;
    // The name for messages: the stored name, or "display " + the match key when there is none.
    std::string label() const;

    bool operator==(const ScreenRef&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("vendor", self.vendor);
        f.required("model", self.model);
        f.required("serial", self.serial);
        f.optional("name", self.name);
    }
    static JsonResult<ScreenRef> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<ScreenRef>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
