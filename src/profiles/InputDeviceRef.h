#pragma once

#include "profiles/RecordFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// One physical input device (trackpad, Magic Mouse, keyboard or mouse) as the device registry names it.
struct InputDeviceRef {
    std::optional<std::int64_t> vendorID;
    std::optional<std::int64_t> productID;
    std::optional<std::string> serial;
    std::optional<std::string> name;
    bool operator==(const InputDeviceRef&) const = default;

    // The one string by which engines, trigger identities and the editor compare devices: "s:" + serial,
    // else "vp:" + vendor + ":" + product, else "n:" + name. The name never takes part while a serial or
    // a usable vendor and product pair exists, so two devices that share a name stay apart.
    std::string matchKey() const;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.optional("vendorID", self.vendorID);
        f.optional("productID", self.productID);
        f.optional("serial", self.serial);
        f.optional("name", self.name);
    }
    static JsonResult<InputDeviceRef> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<InputDeviceRef>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
