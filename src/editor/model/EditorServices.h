#pragma once

#include "base/Uuid.h"
#include "profiles/TriggerSpec.h"

#include <functional>
#include <optional>
#include <string>

namespace fw {

class ConfigPaths;
class EditorSchema;
class EventLog;
class ProfileStore;
class SequenceLabelCache;
class TimerLoop;
class UserDefaults;

// Everything the editor state asks of the rest of the program, handed in by whoever builds the editor so that
// the state runs on a temporary folder, a fake desktop and a manual clock in tests. All must outlive the
// state.
struct EditorServices {
    ProfileStore& store;
    ConfigPaths& paths; // the edited profile's folder, against which relative paths resolve
    UserDefaults& defaults;
    SequenceLabelCache& sequenceLabels;
    const EditorSchema& schema;
    EventLog& log;
    // Delays on the main queue (the picker glow).
    TimerLoop& timers;
    // The warning when the system itself also reacts to the trigger.
    std::function<std::optional<std::string>(const TriggerSpec&)> systemGestureConflict;
    // Applies the saved configuration to the running engine.
    std::function<void()> reloadEngine;
    std::function<Uuid()> newUuid = [] { return Uuid::random(); };
};

} // namespace fw
