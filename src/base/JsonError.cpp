#include "base/JsonError.h"

namespace fw {

JsonPath JsonPath::member(std::string_view name) const {
    JsonPath next = *this;
    if (!next.text_.empty()) {
        next.text_ += '.';
    }
    next.text_ += name;
    return next;
}

JsonPath JsonPath::index(std::size_t i) const {
    JsonPath next = *this;
    next.text_ += '[' + std::to_string(i) + ']';
    return next;
}

JsonError::JsonError(const JsonPath& at, std::string message)
    : path(at.str())
    , message(std::move(message)) {}

std::string JsonError::describe() const { return path.empty() ? message : path + ": " + message; }

} // namespace fw
