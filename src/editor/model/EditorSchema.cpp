#include "editor/model/EditorSchema.h"

#include "editor/model/KeyTriggerKinds.h"
#include "editor/model/SchemaServices.h"
#include "editor/model/TouchTriggerKinds.h"

namespace fw {

EditorSchema::EditorSchema(SchemaServices& services)
    : triggers_(touchTriggerKinds([&services] { return services.longTouchMs(); })) {
    for (auto& kind : keyAndMouseTriggerKinds(services)) {
        triggers_.push_back(std::move(kind));
    }
}

const TriggerKind* EditorSchema::trigger(std::string_view id) const {
    for (const auto& kind : triggers_) {
        if (kind.id == id) {
            return &kind;
        }
    }
    return nullptr;
}

std::optional<EditorSchema::TriggerMatch> EditorSchema::triggerValues(const TriggerSpec& trigger) const {
    for (const auto& kind : triggers_) {
        if (auto values = kind.toValues(trigger)) {
            return TriggerMatch{&kind, std::move(*values)};
        }
    }
    return std::nullopt;
}

} // namespace fw
