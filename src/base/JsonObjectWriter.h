#pragma once

#include <optional>
#include <string_view>

#include "base/JsonValue.h"

namespace fw {

// Builds one record's JSON object: present members are always written (an explicit false too), absent
// optional members are left out.
class JsonObjectWriter {
public:
    template <class T> JsonObjectWriter& set(std::string_view key, const T& value) {
        object_[std::string(key)] = writeJsonValue(value);
        return *this;
    }

    template <class T> JsonObjectWriter& optional(std::string_view key, const std::optional<T>& value) {
        if (value) {
            set(key, *value);
        }
        return *this;
    }

    Json take() { return std::move(object_); }

private:
    Json object_ = Json::object();
};

} // namespace fw
