#pragma once

#include "editor/model/TriggerKind.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fw {

class SchemaServices;

// The editor's tables of kinds: everything the editor knows about a trigger or action kind comes from here.
// Built once per editor with its services and never changed afterwards.
class EditorSchema {
public:
    // The services must outlive the schema.
    explicit EditorSchema(SchemaServices& services);

    // The twelve trigger kinds in menu order; every stored trigger is accepted by exactly one of them.
    const std::vector<TriggerKind>& triggers() const { return triggers_; }
    const TriggerKind* trigger(std::string_view id) const;

    // The first kind, in table order, that accepts the stored trigger, with its values.
    struct TriggerMatch {
        const TriggerKind* kind = nullptr;
        FieldValues values;
    };
    std::optional<TriggerMatch> triggerValues(const TriggerSpec& trigger) const;

private:
    std::vector<TriggerKind> triggers_;
};

} // namespace fw
