#pragma once

#include "base/ThreadTimerLoop.h"
#include "log/EventLog.h"
#include "platform/linux/keys/KeyPlaces.h"
#include "platform/linux/wayland/CompositorShortcuts.h"
#include "platform/linux/wayland/sway/SwayConfigBindings.h"
#include "platform/linux/wayland/sway/SwayEvents.h"
#include "platform/linux/wayland/sway/SwayIpc.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

// The swallowed presses as sway bindings of the default mode, made over sway's IPC: a bindcode per key the
// program reads as the press, with its modifiers, that runs `nop fernwright`, so sway keeps the press from
// the focused window while the evdev tap fires the binding. sway replaces a binding of the same keys without
// a word, so a chord the person's own sway config binds (its include files too) is left to that binding and
// said in the log. The bindings hold while a client inhibits sway's shortcuts or the screen is locked only
// as sway's own do not: neither takes keys from such a client or the lock screen. sway drops bindings made
// over IPC when it reloads its config, so they are made again then; every binding goes when this does, and
// those a run that ended without letting go left, when this comes (sway keeps them until it reloads: it
// lists none, so each one made is noted in a file of the session's runtime folder). Any thread.
class SwayShortcuts final : public CompositorShortcuts {
public:
    struct Options {
        std::filesystem::path socket{}; // $SWAYSOCK
        // Where the bindings made are noted for the next run; nowhere where empty.
        std::filesystem::path record{};
        // Where sway looks for its config, in its order: the folder of the one it read is that of relative
        // include lines.
        std::vector<std::filesystem::path> configPlaces{};
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(1);
        // How long a chord lifted for a post stays unbound: a posted key reaches sway through the kernel or
        // another connection, after the binding would be back if it were bound again at once.
        double repostDelay = 0.1;
    };

    // A session's options: the bindings are noted in its runtime folder, sway's config looked for where sway
    // looks for it.
    static Options ofSession(std::filesystem::path socket);

    // The bindings on the sway at options.socket; none, after one log line saying why, where it does not
    // answer. keyboardNow: the layout, which names the keys the program reads by their places.
    static std::unique_ptr<SwayShortcuts> connect(EventLog& log, KeyboardNow keyboardNow, Options options);

    SwayShortcuts(EventLog& log, KeyboardNow keyboardNow, Options options, SwayIpc asking);
    ~SwayShortcuts() override;
    SwayShortcuts(const SwayShortcuts&) = delete;
    SwayShortcuts& operator=(const SwayShortcuts&) = delete;

    void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) override;
    void layoutChanged() override;
    void setLifted(bool lifted) override;
    bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) override;

    // sway's bindcode text of the keys with those flags' modifiers: "Mod4+Ctrl+Mod1+Shift+38".
    static std::string combo(std::uint32_t keycode, std::uint64_t flags);

    // A key bound (xkbcommon's code) with the modifiers of those flags.
    using Key = std::pair<std::uint32_t, std::uint64_t>;

private:
    struct Chord {
        // Unmapped: no key of the layout is read as it. Refused: the person's sway config binds it, or sway
        // did not take it. Waiting: added while everything was lifted. Posting: lifted for a post.
        enum class State { unmapped, refused, waiting, bound, posting };
        InputTap::Swallowable::Press press;
        std::vector<std::uint32_t> keycodes; // xkbcommon's
        State state = State::unmapped;
    };

    // With the lock held, as all below.
    void enter(Chord& chord, const KeyboardSymbols& keyboard);
    bool bind(const Chord& chord);
    // Unbinds the chord's keys, unless another bound chord has them too.
    void unbind(const Chord& chord);
    // Quiet: for an unbinding, which fails only where the binding is gone already (sway reloaded, or ended).
    enum class Quiet { no, yes };
    bool run(const std::string& command, Quiet quiet = Quiet::no);
    void readConfig();
    void writeRecord();
    void removeLeftovers(const KeyboardSymbols& keyboard);
    void reloaded();

    EventLog& log_;
    Options options_;
    std::mutex lock_; // guards everything below
    KeyboardNow keyboardNow_;
    SwayIpc asking_;
    std::vector<SwayConfigBinding> config_; // the person's bindings
    std::vector<Chord> chords_;
    std::vector<Key> recorded_; // as the record has them
    bool lifted_ = false;
    bool failureTold_ = false;
    bool recordFailureTold_ = false;
    ThreadTimerLoop reposts_{"sway-shortcuts"};
    std::unique_ptr<SwayEvents> reloads_; // last: its thread reaches everything above
};

} // namespace fw
