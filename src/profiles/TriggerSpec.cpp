#include "profiles/TriggerSpec.h"

#include "profiles/TaggedRecord.h"

#include <algorithm>

namespace fw {
namespace {

std::string deviceSuffix(const std::optional<InputDeviceRef>& sourceDevice) {
    return sourceDevice ? "@" + sourceDevice->matchKey() : "";
}

template <class Touch> std::string touchKey(const Touch& t, std::string_view detail) {
    return std::string(Touch::type) + "/" + std::string(toString(t.device)) + "/" +
           std::to_string(t.fingers) + std::string(detail) + deviceSuffix(t.sourceDevice);
}

// Sorted so that the order in which modifiers were written does not matter; duplicates stay.
std::string modifierList(const std::vector<ModifierName>& modifiers) {
    std::vector<std::string_view> names;
    for (const auto m : modifiers) {
        names.push_back(toString(m));
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto name : names) {
        joined += (joined.empty() ? "" : "+") + std::string(name);
    }
    return joined;
}

struct IdentityKey {
    std::string operator()(const GestureTrigger& t) const {
        return touchKey(t, "/" + std::string(toString(t.direction)));
    }
    template <class Name> std::string operator()(const PlainTouchTrigger<Name>& t) const {
        return touchKey(t, "");
    }
    std::string operator()(const ClickTrigger& t) const {
        return touchKey(t, t.force.value_or(false) ? "/force" : "");
    }
    std::string operator()(const TipTapTrigger& t) const {
        return touchKey(t, "/" + std::string(toString(t.side)));
    }
    std::string operator()(const LongTouchTrigger& t) const { return touchKey(t, ""); }
    std::string operator()(const KeyPressTrigger& t) const {
        return "key/" + std::to_string(t.keyCode) + "/" + modifierList(t.modifiers) + "/" +
               t.app.value_or("") + deviceSuffix(t.sourceDevice);
    }
    std::string operator()(const KeySequenceTrigger& t) const {
        return "seq/" + t.file + deviceSuffix(t.sourceDevice);
    }
    // The mouse stands inside the key, so it never carries an "@" part.
    std::string operator()(const MouseButtonTrigger& t) const {
        return "mouse/" + (t.device ? t.device->matchKey() : "any") + "/" + std::to_string(t.button) + "/" +
               std::to_string(t.clicks) + "/" + modifierList(t.modifiers);
    }
};

} // namespace

std::string TriggerSpec::identityKey() const {
    return std::visit(IdentityKey{}, kind);
}

JsonResult<TriggerSpec> TriggerSpec::fromJson(const Json& j, const JsonPath& at) {
    return TaggedRecord<Kind>::read(j, at, "trigger").map([](Kind kind) {
        return TriggerSpec{std::move(kind)};
    });
}

Json TriggerSpec::toJson() const {
    return TaggedRecord<Kind>::write(kind);
}

} // namespace fw
