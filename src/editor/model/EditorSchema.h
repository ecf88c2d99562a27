#pragma once

#include "editor/model/ActionKind.h"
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

    // The thirty-two action kinds in menu order; every stored action is accepted by exactly one of them.
    const std::vector<ActionKind>& actions() const { return actions_; }
    const ActionKind* action(std::string_view id) const;

    // The first kind, in table order, that accepts the stored record, with its values.
    template <class Record> struct Match {
        const KindSpec<Record>* kind = nullptr;
        FieldValues values;
    };
    std::optional<Match<TriggerSpec>> triggerValues(const TriggerSpec& trigger) const;
    std::optional<Match<ActionSpec>> actionValues(const ActionSpec& action) const;

    // The values a newly chosen kind starts with: the first choice, the smallest number (at least 3 for whole
    // numbers), empty texts; nothing for optional and advanced fields and for what must be recorded or
    // picked.
    template <class Record> static FieldValues defaults(const KindSpec<Record>& kind) {
        FieldValues values;
        for (const auto& field : kind.fields) {
            if (auto value = defaultValue(field)) {
                values.insert_or_assign(field.key, std::move(*value));
            }
        }
        return values;
    }

private:
    static std::optional<FieldValue> defaultValue(const FieldSpec& field);

    std::vector<TriggerKind> triggers_;
    std::vector<ActionKind> actions_;
};

} // namespace fw
