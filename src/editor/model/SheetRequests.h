#pragma once

#include "base/Uuid.h"
#include "profiles/KeySequenceDefinition.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// Requests by which the editor state opens its sheets: a value presents the sheet, and each request has an id
// of its own, so asking again for the same thing opens a fresh sheet.

// The grid editor.
struct GridEditContext {
    Uuid id;
    std::optional<std::int64_t> focusZone; // the zone to highlight
    bool operator==(const GridEditContext&) const = default;
};

// The on-screen message editor of one binding.
struct HUDEditContext {
    Uuid id;
    Uuid bindingID;
    std::string triggerName; // stand in for the placeholders in the sheet's preview
    std::string actionName;
    bool operator==(const HUDEditContext&) const = default;
};

// The key-sequence editor of one binding.
struct SequenceEditContext {
    Uuid id;
    Uuid bindingID;
    std::string file; // the binding's sequence file; empty when it has none
    KeySequenceDefinition definition;
    bool operator==(const SequenceEditContext&) const = default;
};

} // namespace fw
