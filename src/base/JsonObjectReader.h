#pragma once

#include <optional>
#include <string_view>

#include "base/JsonValue.h"

namespace fw {

// Reads the members of one JSON object into a record. The first failure is kept and later reads are
// skipped, so a record's fromJson is a flat list of members followed by finish():
//
//     JsonObjectReader r(j, at);
//     HUDColor c;
//     r.required("r", c.r);
//     r.optional("title", c.title);
//     return r.finish(c);
//
// Unknown members are ignored; a member that is null counts as absent.
class JsonObjectReader {
public:
    JsonObjectReader(const Json& object, JsonPath at);

    template <class T> void required(std::string_view key, T& out) {
        const Json* value = find(key);
        if (!ok()) {
            return;
        }
        if (value == nullptr) {
            fail(at_, "missing member '" + std::string(key) + "'");
            return;
        }
        assign(readJsonValue<T>(*value, at_.member(key)), out);
    }

    template <class T> void optional(std::string_view key, std::optional<T>& out) {
        const Json* value = find(key);
        if (!ok() || value == nullptr) {
            return;
        }
        auto read = readJsonValue<T>(*value, at_.member(key));
        if (!read) {
            error_ = read.error();
            return;
        }
        out = std::move(*read);
    }

    // The member's raw value, or nullptr when it is absent or null.
    const Json* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    const JsonPath& path() const { return at_; }
    bool ok() const { return !error_.has_value(); }
    void fail(const JsonPath& at, std::string message);
    void fail(JsonError error);

    template <class T> JsonResult<T> finish(T value) const {
        if (error_) {
            return tl::unexpected(*error_);
        }
        return value;
    }

private:
    template <class T> void assign(JsonResult<T> read, T& out) {
        if (!read) {
            error_ = read.error();
            return;
        }
        out = std::move(*read);
    }

    const Json& object_;
    JsonPath at_;
    std::optional<JsonError> error_;
};

} // namespace fw
