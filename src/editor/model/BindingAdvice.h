#pragma once

#include "editor/model/EditableBinding.h"
#include "profiles/InputDeviceRef.h"

#include <optional>
#include <string>

namespace fw {

class EditorSchema;

// "When you …, Fernwright will … .", or which half is still to be chosen or what it still lacks.
std::string bindingSentence(const EditableBinding& binding, const EditorSchema& schema);

// Asked before a mouse-button binding is saved or enabled: a warning when it would take over every plain left
// click, or a hint that a trackpad or Magic Mouse is better served by the Click trigger.
std::optional<std::string> mouseClickAdvice(const EditableBinding& binding);

// The short warning under a mouse-button trigger while it is edited; ignores whether the binding is enabled
// and whether it swallows the click.
std::optional<std::string> mouseInlineWarning(const EditableBinding& binding);

// A trackpad or Magic Mouse, by its name.
bool isAppleMultitouch(const InputDeviceRef& device);

} // namespace fw
