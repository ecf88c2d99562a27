/*
 * Keeps only the first error a reader meets. The constructor records "expected an object" for any
 * other value, so every later read is skipped and finish returns that error.
 */
#include "base/JsonObjectReader.h"

namespace fw {

JsonObjectReader::JsonObjectReader(const Json& object, JsonPath at)
    : object_(object)
    , at_(std::move(at)) {
    if (!object_.is_object()) {
        fail(at_, "expected an object");
    }
}

// Checks the type again because a reader made for a non-object still exists and may be asked. A
// null member is answered like a missing one.
const Json* JsonObjectReader::find(std::string_view key) const {
    if (!object_.is_object()) {
        return nullptr;
    }
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

void JsonObjectReader::fail(const JsonPath& at, std::string message) { fail(JsonError(at, std::move(message))); }

void JsonObjectReader::fail(JsonError error) {
    // Later failures are dropped, so the first one reported is the one the caller sees.
    if (!error_) {
        error_ = std::move(error);
    }
}

} // namespace fw
