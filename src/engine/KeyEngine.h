#pragma once

#include "actions/DebugTrace.h"
#include "actions/KeyEventSource.h"
#include "base/Clock.h"
#include "base/TimerLoop.h"
#include "engine/HeldKeyRepeater.h"
#include "engine/KeyActions.h"
#include "engine/KeyPressBinding.h"
#include "engine/SenderIdentityCache.h"
#include "engine/SequenceEngine.h"
#include "log/EventLog.h"
#include "platform/DeviceRegistry.h"
#include "platform/InputEvent.h"
#include "platform/InputTap.h"
#include "platform/Workspace.h"
#include "profiles/GestureSettings.h"
#include "profiles/KeySequenceDefinition.h"
#include "profiles/MergedBindings.h"
#include "profiles/ProfileBinding.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// Turns the session's keyboard events into fired bindings: key presses (optionally scoped to a frontmost
// application and a keyboard, fired at key-down or key-up, repeated while held, or mirroring a key) and key
// sequences. It answers synchronously whether an event is dropped: a key-press binding swallows its key-down
// and the matching key-up unless told not to; sequences only watch. Every wiring builds a new engine.
class KeyEngine {
public:
    struct Services {
        KeyActions& actions;
        KeyEventSource& keys;       // mirrored keys, marked as the program's own
        const Workspace& workspace; // the frontmost application, for bindings scoped to one
        DeviceRegistry& registry;   // the keyboard that sent an event
        TimerLoop& repeatLoop;      // the "held-key-repeat" loop
        const Clock& clock;
        EventLog& log;
        DebugTrace& trace;
        std::ostream& out; // "Loaded key sequence" lines
        std::ostream& err; // "WARNING: cannot load key sequence" lines
        // The keystrokes of the key-sequence binding at this position of the bindings, whose file resolves
        // to the path given: read from that file here; in the program, what the configuration load read.
        std::function<tl::expected<KeySequenceDefinition, std::string>(std::size_t binding,
                                                                       const std::filesystem::path& file)>
            loadSequence = [](std::size_t, const std::filesystem::path& file) {
                return KeySequenceDefinition::load(file);
            };
    };

    // The merged bindings in priority order, never null, kept for as long as the engine refers to them;
    // relative key-sequence file paths resolve against baseDir. Never fails: a sequence file that cannot be
    // read is reported and left out.
    KeyEngine(std::shared_ptr<const MergedBindings> bindings, const std::filesystem::path& baseDir,
              const GestureSettings& settings, Services services);

    // The engine the event tap feeds; none until the first wiring. A reader keeps its own reference for the
    // duration of one event, so a rewiring on the main thread never frees the engine under it.
    static std::shared_ptr<KeyEngine> shared() { return shared_.load(); }
    static void setShared(std::shared_ptr<KeyEngine> engine) { shared_.store(std::move(engine)); }

    // Set by the editor while it records a key or a key sequence: every event passes and nothing fires.
    static inline std::atomic<bool> captureMode{false};

    // The flag a modifier key stands for; none for caps lock and every other key.
    static std::optional<std::uint64_t> modifierBit(std::int64_t keyCode);

    // Event-tap thread. True when the event is to be dropped. Key-downs, key-ups, modifier changes and media
    // keys; every other type passes.
    bool handle(const InputEvent& event);

    // The keys with their modifiers whose presses a binding may drop.
    std::vector<InputTap::Swallowable::Press> swallowableKeys() const;

    // Any thread: stopping the engine ends every repeat of a held key.
    void cancelRepeats() { repeater_.cancelAll(); }

private:
    void add(const KeySequenceTrigger& trigger, const ProfileBinding& binding, std::size_t position,
             const std::filesystem::path& baseDir);
    bool handleKey(KeyPhase phase, std::int64_t keyCode, std::uint64_t flags, bool isRepeat, double at,
                   const std::optional<std::string>& deviceKey);
    // The binding a key-down chooses: the first candidate scoped to the sending keyboard, else the first.
    std::optional<std::size_t> choose(std::int64_t keyCode, std::uint64_t flags,
                                      const std::optional<std::string>& deviceKey) const;
    bool frontmostIs(const std::string& bundleID) const;
    void dispatch(const KeyPressBinding& binding, KeyPhase phase, bool isRepeat);
    void mirror(const KeyPressBinding& binding, const PressKeyAction& key, KeyPhase phase, bool isRepeat,
                bool ownRepeat);
    void run(const KeyPressBinding& binding);
    void fire(const std::vector<SequenceEngine::Completed>& completed);
    void startRepeating(const KeyPressBinding& binding, std::function<void()> fire);
    // The bound key's release is the only state one event leaves for the next.
    void setPendingUp(std::int64_t keyCode, std::size_t binding);
    std::optional<std::size_t> takePendingUp(std::int64_t keyCode);

    static inline std::atomic<std::shared_ptr<KeyEngine>> shared_;

    Services services_;
    std::shared_ptr<const MergedBindings> bindings_; // what pressBindings_ and sequences_ refer to
    std::vector<KeyPressBinding> pressBindings_;
    SequenceEngine sequences_;
    // Its own, so that it starts empty at every wiring.
    SenderIdentityCache identityCache_;
    // Whether a binding or a sequence listens to one keyboard only: the sending keyboard is looked up in the
    // device registry, in the path of every answer, only then.
    bool keyboardScoped_ = false;
    double heldRepeatDelay_ = 0.4;
    double heldRepeatInterval_ = 0.1;
    bool heldRepeatOnKeyboards_ = false;
    // Key code and index in pressBindings_ of each key whose key-down a binding took and whose key-up has
    // not come yet; only a few keys are ever held at once.
    std::vector<std::pair<std::int64_t, std::size_t>> pendingUps_;
    HeldKeyRepeater repeater_; // last: its timers go before anything they could reach
};

} // namespace fw
