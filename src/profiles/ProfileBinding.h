#pragma once

#include "profiles/ActionSpec.h"
#include "profiles/HUDConfig.h"
#include "profiles/RecordFields.h"
#include "profiles/TriggerSpec.h"

#include <optional>
#include <string>

namespace fw {

// One binding of a profile: what fires it, what it does, and how it presents itself.
struct ProfileBinding {
    TriggerSpec trigger;
    ActionSpec action;
    std::optional<bool> enabled; // read through isEnabled()
    std::optional<std::string> name;
    std::optional<std::string> notes;
    std::optional<HUDConfig> hud; // absent: no on-screen message
    bool operator==(const ProfileBinding&) const = default;

    // Only an explicit false disables a binding.
    bool isEnabled() const { return enabled.value_or(true); }

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("trigger", self.trigger);
        f.required("action", self.action);
        f.optional("enabled", self.enabled);
        f.optional("name", self.name);
        f.optional("notes", self.notes);
        f.optional("hud", self.hud);
    }
    static JsonResult<ProfileBinding> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<ProfileBinding>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

} // namespace fw
