#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace fw {

using Json = nlohmann::json;

// Where in a document a value sits, as "bindings[3].trigger".
class JsonPath {
public:
    JsonPath() = default;
    JsonPath member(std::string_view name) const;
    JsonPath index(std::size_t i) const;
    const std::string& str() const { return text_; }
    bool operator==(const JsonPath&) const = default;

private:
    std::string text_;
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
