/*
 * Builds the identity text that says when two triggers collide, names click counts, and reads and
 * writes TriggerSpec through TaggedRecord as a "trigger". Each kind's key starts with its type or
 * a short prefix, then the members that identify it. It ends with "@" and the source device's
 * match key when one is set.
 */
#include "profiles/TriggerSpec.h"

#include "profiles/TaggedRecord.h"

namespace fw {
namespace {

std::string deviceSuffix(const std::optional<InputDeviceRef>& sourceDevice) {
    return sourceDevice ? "@" + sourceDevice->matchKey() : "";
}

// The layout is type, device kind and finger count joined by "/", then detail, which brings its
// own leading "/" when not empty.
template <class Touch> std::string touchKey(const Touch& t, std::string_view detail) {
    return std::string(Touch::type) + "/" + std::string(toString(t.device)) + "/" +
           std::to_string(t.fingers) + std::string(detail) + deviceSuffix(t.sourceDevice);
}

struct IdentityKey {
    std::string operator()(const GestureTrigger& t) const {
        return touchKey(t, "/" + std::string(toString(t.direction)));
    }
    template <class Name> std::string operator()(const PlainTouchTrigger<Name>& t) const {
        return touchKey(t, "");
    }
    std::string operator()(const ClickTrigger& t) const {
        // An absent force counts as no force, so an unset force and a false one give the same key.
        return touchKey(t, t.force.value_or(false) ? "/force" : "");
    }
    std::string operator()(const TipTapTrigger& t) const {
        return touchKey(t, "/" + std::string(toString(t.side)));
    }
    std::string operator()(const LongTouchTrigger& t) const { return touchKey(t, ""); }
    std::string operator()(const KeyPressTrigger& t) const {
        // An absent app leaves an empty last segment, so an app-wide key still differs from one
        // tied to an application.
        return "key/" + std::to_string(t.keyCode) + "/" + modifierIdentityText(t.modifiers) + "/" +
               t.app.value_or("") + deviceSuffix(t.sourceDevice);
    }
    std::string operator()(const KeySequenceTrigger& t) const {
        return "seq/" + t.file + deviceSuffix(t.sourceDevice);
    }
    // The mouse stands inside the key, so it never carries an "@" part.
    std::string operator()(const MouseButtonTrigger& t) const {
        // With no mouse set, "any" fills the slot, so such a trigger collides only with others
        // that leave the mouse unset.
        return "mouse/" + (t.device ? t.device->matchKey() : "any") + "/" + std::to_string(t.button) + "/" +
               std::to_string(t.clicks) + "/" + modifierIdentityText(t.modifiers);
    }
};

} // namespace

std::string_view clickCountWord(std::int64_t clicks) {
    // Zero and negative counts land here too; five and more fall to the default and read
    // "quadruple-click".
    if (clicks < 2) {
        return "click";
    }
    switch (clicks) {
    case 2:
        return "double-click";
    case 3:
        return "triple-click";
    default:
        return "quadruple-click";
    }
}

std::string TriggerSpec::identityKey() const {
    return std::visit(IdentityKey{}, kind);
}

JsonResult<TriggerSpec> TriggerSpec::fromJson(const Json& j, const JsonPath& at) {
    // An unknown or missing type fails with the path of "type", naming the union as "trigger".
    return TaggedRecord<Kind>::read(j, at, "trigger").map([](Kind kind) {
        return TriggerSpec{std::move(kind)};
    });
}

Json TriggerSpec::toJson() const {
    return TaggedRecord<Kind>::write(kind);
}

} // namespace fw
