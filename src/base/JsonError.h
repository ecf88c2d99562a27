#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

namespace fw {

using Json = nlohmann::json;

// Where in a document a value sits, as "bindings[3].trigger". A reader steps into every member it reads
// but spells a path out only for an error, so a path keeps its last step and refers to the path it extends
// and to the member name it was given, as a string_view refers to its characters: neither may end before
// it. Make a path for the call that reads the value, and keep the text of str() when it must outlive that.
class JsonPath {
public:
    JsonPath() = default;
    JsonPath member(std::string_view name) const { return JsonPath(this, name); }
    JsonPath index(std::size_t i) const { return JsonPath(this, i); }
    std::string str() const;

private:
    using Step = std::variant<std::string_view, std::size_t>; // a member's name or an item's index

    JsonPath(const JsonPath* parent, Step step)
        : parent_(parent)
        , step_(step) {}

    const JsonPath* parent_ = nullptr; // null for the document itself
    Step step_;
};

// What failed and where: describe() gives "bindings[3].trigger: unknown trigger type 'swipe'".
struct JsonError {
    std::string path;
    std::string message;

    JsonError() = default;
    JsonError(const JsonPath& at, std::string message);
    std::string describe() const;
    bool operator==(const JsonError&) const = default;
};

template <class T> using JsonResult = tl::expected<T, JsonError>;

inline tl::unexpected<JsonError> jsonFailure(const JsonPath& at, std::string message) {
    return tl::unexpected(JsonError(at, std::move(message)));
}

} // namespace fw
