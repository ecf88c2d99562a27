/*
 * Spells a JsonPath chain out as text and formats an error with that text as its prefix.
 */
#include "base/JsonError.h"

namespace fw {

std::string JsonPath::str() const {
    if (parent_ == nullptr) {
        return {};
    }
    // Recurses to the root, then appends each step:
    // root.member("bindings").index(3).member("trigger") gives "bindings[3].trigger", with no dot
    // before the first name.
    std::string text = parent_->str();
    if (const auto* name = std::get_if<std::string_view>(&step_)) {
        if (!text.empty()) {
            text += '.';
        }
        text += *name;
    } else {
        text += '[' + std::to_string(std::get<std::size_t>(step_)) + ']';
    }
    return text;
}

JsonError::JsonError(const JsonPath& at, std::string message)
    : path(at.str())
    , message(std::move(message)) {}

std::string JsonError::describe() const {
    // An error about the document as a whole has an empty path, so the message stands alone.
    return path.empty() ? message : path + ": " + message;
}

} // namespace fw
