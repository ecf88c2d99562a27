#pragma once

#include "editor/model/FieldValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fw {

// One choice of an enumeration field. A choice with `enabledWhen` answering false is shown but cannot be
// chosen.
struct EnumOption {
    std::string value; // stored as a string
    std::string label;
    std::function<bool(const FieldValues&)> enabledWhen;
    std::optional<std::string> disabledReason;

    bool isEnabled(const FieldValues& values) const { return !enabledWhen || enabledWhen(values); }
};

// An option that can always be chosen.
EnumOption enumOption(std::string value, std::string label);

// One option per text, each its own value and label, in order and with duplicates kept.
std::vector<EnumOption> enumOptions(const std::vector<std::string>& texts);

// How a field is edited and what it stores under its key. The editor views build one control per case.
namespace FieldKinds {

// Stores int; the control offers min to max, but conversions never clamp.
struct Int {
    std::int64_t min = 0;
    std::int64_t max = 0;
};
// Stores double; the control offers min to max in steps of step.
struct Double {
    double min = 0;
    double max = 0;
    double step = 0;
};
// Stores the string value of one option.
struct Enumeration {
    std::vector<EnumOption> options;
};
// Stores bool; the control shows `defaultValue` while the key is absent.
struct Bool {
    bool defaultValue = false;
};
struct String {
    std::string placeholder;
};
struct MultilineString {
    std::string placeholder;
};
// The screen choice under "screenMode" and the screen keys; `includeAbsolute` adds "absolute".
struct ScreenTarget {
    bool includeAbsolute = false;
};
struct AppPicker {};           // a bundle id; absent means any application
struct Key {};                 // a key code; recording also writes "modifiers" and the device keys
struct Modifiers {};           // a modifier list
struct FilePath {};            // a file's path
struct MouseCapture {};        // a mouse-button number; detecting also writes the device keys
struct TouchDeviceScope {};    // nothing under its own key: the device keys and "anyDevice"
struct KeyboardDeviceScope {}; // the same for the keyboard that recorded the key
struct ScreenPicker {};        // one connected display in the screen keys
struct OpenPath {};            // a path to open

} // namespace FieldKinds

using FieldKind =
    std::variant<FieldKinds::Int, FieldKinds::Double, FieldKinds::Enumeration, FieldKinds::Bool,
                 FieldKinds::String, FieldKinds::MultilineString, FieldKinds::ScreenTarget,
                 FieldKinds::AppPicker, FieldKinds::Key, FieldKinds::Modifiers, FieldKinds::FilePath,
                 FieldKinds::MouseCapture, FieldKinds::TouchDeviceScope, FieldKinds::KeyboardDeviceScope,
                 FieldKinds::ScreenPicker, FieldKinds::OpenPath>;

} // namespace fw
