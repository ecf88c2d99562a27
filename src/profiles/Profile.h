#pragma once

#include "profiles/GridSpec.h"
#include "profiles/ProfileBinding.h"
#include "profiles/RecordFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The content of one profile.json. A binding that cannot be read makes the whole file unreadable: a
// profile is never loaded with some of its bindings silently missing.
struct Profile {
    std::vector<ProfileBinding> bindings; // in the order the user arranged them
    std::optional<std::string> name;      // absent: the store shows the folder name
    std::optional<GridSpec> grid;         // absent: the default grid
    bool operator==(const Profile&) const = default;

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("bindings", self.bindings);
        f.optional("name", self.name);
        f.optional("grid", self.grid);
    }
    static JsonResult<Profile> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<Profile>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }

    // The bytes of a profile.json: JSON5 accepted when reading; written pretty-printed, members sorted.
    static JsonResult<Profile> fromText(std::string_view text) { return readDocument<Profile>(text); }
    std::string toText() const { return writeDocument(*this); }

    // The built-in profile written when no profile exists yet. Built once, on first use.
    static const Profile& default_();
};

} // namespace fw
