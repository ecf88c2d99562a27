#pragma once

#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "editor/model/LiveSchemaServices.h"
#include "editor/model/SequenceLabelCache.h"
#include "platform/fake/FakeDesktop.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileLibrary.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// An editor state on a real profile library in a temporary folder, the fake desktop's preferences and a
// manual clock. The system's own gestures are whatever `systemWarnings` says, by trigger identity.
class EditorRig : protected ProfileLibrary {
protected:
    FakeDesktop desktop;
    ConfigPaths paths{store, desktop.workspace()};
    SequenceLabelCache labels{[this] { return paths.activeProfileDir(); }};
    LiveSchemaServices schemaServices{store, desktop.workspace(), labels};
    EditorSchema schema{schemaServices};
    ManualClock clock;
    ManualTimerLoop timers{clock};
    std::map<std::string, std::string> systemWarnings;
    int engineReloads = 0;
    std::unique_ptr<EditorState> state;

    EditorServices services() {
        return EditorServices{
            .store = store,
            .paths = paths,
            .defaults = desktop.userDefaults(),
            .sequenceLabels = labels,
            .schema = schema,
            .log = eventLog,
            .timers = timers,
            .systemGestureConflict = [this](const TriggerSpec& trigger) -> std::optional<std::string> {
                const auto found = systemWarnings.find(trigger.identityKey());
                return found != systemWarnings.end() ? std::optional(found->second) : std::nullopt;
            },
            .reloadEngine = [this] { ++engineReloads; },
        };
    }

    EditorState& open() {
        state = std::make_unique<EditorState>(services());
        return *state;
    }

    // The id of the binding at a position of the list.
    Uuid idAt(std::size_t index) const { return state->bindings().at(index).id; }
    EditableBinding at(std::size_t index) const { return state->bindings().at(index); }
    // Replaces one binding of the list as a view would.
    void edit(std::size_t index, const std::function<void(EditableBinding&)>& change) {
        auto list = state->bindings();
        change(list.at(index));
        state->setBindings(std::move(list));
    }
};

} // namespace fw
