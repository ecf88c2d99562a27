#pragma once

#include "profiles/RecordFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fw {

// Tagged unions are stored as one JSON object whose "type" member names the kind and whose other members
// are that kind's fields. Every alternative of the variant declares its name as `static constexpr
// std::string_view type` and its members through `fields` (see RecordFields.h). `what` names the union in
// the error for an unknown kind: "unknown trigger type 'swipe'".
template <class Variant> struct TaggedRecord;

template <class... Kinds> struct TaggedRecord<std::variant<Kinds...>> {
    using Variant = std::variant<Kinds...>;

    static JsonResult<Variant> read(const Json& j, const JsonPath& at, std::string_view what) {
        JsonObjectReader reader(j, at);
        std::string typeName;
        reader.required("type", typeName);
        const auto type = reader.finish(std::move(typeName));
        if (!type) {
            return tl::unexpected(type.error());
        }
        std::optional<JsonResult<Variant>> result;
        (void)((accepts<Kinds>(*type) ? (result = readAs<Kinds>(j, at), true) : false) || ...);
        if (!result) {
            return jsonFailure(at.member("type"), "unknown " + std::string(what) + " type '" + *type + "'");
        }
        return std::move(*result);
    }

    static Json write(const Variant& value) {
        return std::visit(
            [](const auto& kind) {
                Json j = writeRecord(kind);
                j["type"] = std::string(kind.type);
                return j;
            },
            value);
    }

private:
    // A kind may also declare `legacyType`, a spelling older files use that is still read but never written.
    template <class Kind> static bool accepts(std::string_view type) {
        if constexpr (requires { Kind::legacyType; }) {
            return type == Kind::type || type == Kind::legacyType;
        } else {
            return type == Kind::type;
        }
    }

    template <class Kind> static JsonResult<Variant> readAs(const Json& j, const JsonPath& at) {
        auto kind = readRecord<Kind>(j, at);
        if (!kind) {
            return tl::unexpected(kind.error());
        }
        return Variant(std::in_place_type<Kind>, std::move(*kind));
    }
};

} // namespace fw
