#pragma once

#include "base/EnumStrings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The two windows the guided tour walks through.
enum class OnboardingWindow { settings, editor };

// What a step of the tour can point at. bindingsList is pointed at by no step: the bindings table measures
// its rows from it.
enum class OnboardingTarget {
    accessibility,
    openEditor,
    bindingsList,
    bindingRow,
    bindingToggle,
    bindingTrigger,
    bindingAction,
    selectBinding,
    triggerCard,
    actionCard,
    nameNotes,
    addBinding,
    saveRevert,
    profiles,
    helpReplay,
};

template <> struct EnumStrings<OnboardingWindow> {
    static constexpr std::array<std::string_view, 2> names{"settings", "editor"};
};

template <> struct EnumStrings<OnboardingTarget> {
    static constexpr std::array<std::string_view, 15> names{
        "accessibility",  "openEditor",    "bindingsList",  "bindingRow",  "bindingToggle",
        "bindingTrigger", "bindingAction", "selectBinding", "triggerCard", "actionCard",
        "nameNotes",      "addBinding",    "saveRevert",    "profiles",    "helpReplay",
    };
};

// One step of the tour: the control it talks about, the window that holds it and the callout's text. A gate
// waits for the Accessibility permission and offers no way past it but the permission.
struct OnboardingStep {
    std::string id;
    std::optional<OnboardingTarget> target;
    std::optional<OnboardingWindow> window;
    std::string text;
    bool gate = false;
    bool operator==(const OnboardingStep&) const = default;
};

} // namespace fw
