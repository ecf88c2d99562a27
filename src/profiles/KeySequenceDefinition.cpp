#include "profiles/KeySequenceDefinition.h"

#include "base/JsonText.h"

#include <algorithm>

namespace fw {
namespace {

bool isLowerAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

bool KeySequenceDefinition::isAutomaticName(std::string_view name) {
    constexpr std::string_view prefix = "sequence-";
    if (!name.starts_with(prefix)) {
        return false;
    }
    const auto rest = name.substr(prefix.size());
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), isLowerAlphanumeric);
}

JsonResult<KeySequenceDefinition> KeySequenceDefinition::fromJson(const Json& j, const JsonPath& at) {
    auto definition = readRecord<KeySequenceDefinition>(j, at);
    if (definition && !JsonObjectReader(j, at).has("autoNamed")) {
        definition->autoNamed = isAutomaticName(definition->name);
    }
    return definition;
}

JsonResult<KeySequenceDefinition> KeySequenceDefinition::fromText(std::string_view text) {
    return parseJson5(text).and_then([](const Json& j) { return fromJson(j, JsonPath()); });
}

std::string KeySequenceDefinition::toText() const {
    return writePrettyJson(toJson());
}

} // namespace fw
