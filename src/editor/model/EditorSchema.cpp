/*
 * Builds the editor's tables of trigger and action kinds, then answers lookups by id and finds
 * which kind accepts a stored record. The constructor puts the touch trigger kinds first and
 * appends the key and mouse kinds. It gathers the window and app action kinds and reorders them by
 * a fixed menu list. Lookups are linear searches over these vectors, and matching tries each kind
 * in table order until its toValues accepts the record. defaultValue supplies the starting value
 * for each field when a kind is first chosen.
 */
#include "editor/model/EditorSchema.h"

#include "base/Overloaded.h"
#include "editor/model/AppActionKinds.h"
#include "editor/model/KeyTriggerKinds.h"
#include "editor/model/SchemaServices.h"
#include "editor/model/TouchTriggerKinds.h"
#include "editor/model/WindowActionKinds.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace fw {
namespace {

// The action picker's order.
constexpr std::array<std::string_view, 32> actionMenuOrder{
    "maximize",     "unmaximize",     "fullscreen",         "missionControl",
    "appExpose",    "previousApp",    "appSwitcher",        "center",
    "mimicSwipe",   "moveCursor",     "moveToNextDisplay",  "moveToPreviousDisplay",
    "pressKey",     "sleep",          "systemControl",      "openFile",
    "openURL",      "actOnMenubar",   "minimizeWindow",     "hideApp",
    "moveToZone",   "moveToNextZone", "moveToPreviousZone", "moveToZoneInDirection",
    "moveToScreen", "showDesktop",    "darkMode",           "lockScreen",
    "shell",        "shellFile",      "appleScript",        "appleScriptFile",
};

// A kind left out of actionMenuOrder never reaches the table, and a listed id that no kind
// provides throws a logic_error when the schema is built.
std::vector<ActionKind> actionsInMenuOrder() {
    std::vector<ActionKind> unordered = windowActionKinds();
    for (auto& kind : appActionKinds()) {
        unordered.push_back(std::move(kind));
    }
    std::vector<ActionKind> ordered;
    for (const auto id : actionMenuOrder) {
        const auto found =
            std::find_if(unordered.begin(), unordered.end(), [&](const auto& k) { return k.id == id; });
        if (found == unordered.end()) {
            throw std::logic_error("no action kind " + std::string(id));
        }
        // The moved-from entry stays in unordered, which is discarded on return.
        ordered.push_back(std::move(*found));
    }
    return ordered;
}

// Returns a pointer into the vector; it stays valid because the schema never changes its tables
// after construction.
template <class Kind> const Kind* findKind(const std::vector<Kind>& kinds, std::string_view id) {
    const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.id == id; });
    return found != kinds.end() ? &*found : nullptr;
}

template <class Record>
std::optional<EditorSchema::Match<Record>> firstMatch(const std::vector<KindSpec<Record>>& kinds,
                                                      const Record& record) {
    for (const auto& kind : kinds) {
        // When two kinds would both accept a record, the earlier one in the table wins, so table
        // order decides which kind a record is read as.
        if (auto values = kind.toValues(record)) {
            return EditorSchema::Match<Record>{&kind, std::move(*values)};
        }
    }
    return std::nullopt;
}

} // namespace

// The lambda holds services by reference and asks for longTouchMs each time it is called, not once
// here; this is why services must outlive the schema.
EditorSchema::EditorSchema(SchemaServices& services)
    : triggers_(touchTriggerKinds([&services] { return services.longTouchMs(); }))
    , actions_(actionsInMenuOrder()) {
    // Appending after the touch kinds puts them first in table order, for menus and for matching
    // alike.
    for (auto& kind : keyAndMouseTriggerKinds(services)) {
        triggers_.push_back(std::move(kind));
    }
}

const TriggerKind* EditorSchema::trigger(std::string_view id) const {
    return findKind(triggers_, id);
}

const ActionKind* EditorSchema::action(std::string_view id) const {
    return findKind(actions_, id);
}

std::optional<EditorSchema::Match<TriggerSpec>>
EditorSchema::triggerValues(const TriggerSpec& trigger) const {
    return firstMatch(triggers_, trigger);
}

std::optional<EditorSchema::Match<ActionSpec>> EditorSchema::actionValues(const ActionSpec& action) const {
    return firstMatch(actions_, action);
}

std::optional<FieldValue> EditorSchema::defaultValue(const FieldSpec& field) {
    // Optional and advanced fields start absent, whatever their type.
    if (field.optional || field.advanced) {
        return std::nullopt;
    }
    return std::visit(
        Overloaded{
            [](const FieldKinds::Int& f) -> std::optional<FieldValue> {
                // Whole numbers start at their minimum, raised to 3: a minimum of 1 gives 3, a
                // minimum of 5 gives 5 and a minimum of -10 gives 3.
                return std::max<std::int64_t>(3, f.min);
            },
            [](const FieldKinds::Double& f) -> std::optional<FieldValue> { return f.min; },
            [](const FieldKinds::Enumeration& f) -> std::optional<FieldValue> {
                // For example, the device field starts as "trackpad", its first option; an
                // enumeration with no options starts absent.
                return f.options.empty() ? std::nullopt : std::optional<FieldValue>(f.options.front().value);
            },
            [](const FieldKinds::Bool& f) -> std::optional<FieldValue> { return f.defaultValue; },
            [](const FieldKinds::String&) -> std::optional<FieldValue> { return std::string(); },
            [](const FieldKinds::MultilineString&) -> std::optional<FieldValue> { return std::string(); },
            [](const FieldKinds::FilePath&) -> std::optional<FieldValue> { return std::string(); },
            [](const FieldKinds::OpenPath&) -> std::optional<FieldValue> { return std::string(); },
            [](const auto&) -> std::optional<FieldValue> { return std::nullopt; },
        },
        field.kind);
}

} // namespace fw
