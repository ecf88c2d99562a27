#pragma once

#include "log/EventLog.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/dbus/SdBus.h"
#include "platform/linux/wayland/CompositorShortcuts.h"
#include "platform/linux/wayland/kwin/KdeKeys.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class KWinFirstReleases;

// The presses a binding may swallow as KDE global shortcuts of the program's own component, one action per
// key sequence, named for the person by the chords it stands for, through kglobalaccel on the session bus (on
// a Plasma Wayland session KWin serves it, and keeps a registered chord's press from the window in front).
// KWin 5.27 matches its shortcuts on presses only, and hands a release to the window in front unless its
// seat's last record of that key, on any keyboard, is a release: the first release of a key taken before it
// was ever typed in KWin's run would reach a Wayland window, once. The keys each registration takes go to the
// first releases given (KWinFirstReleases), which write that record ahead of the person. A chord another
// program holds is said in the log with its holder and left alone. Every action goes when this does, and
// those an earlier run left go when this comes. When kglobalaccel starts again (KWin's restart takes it
// along), the chords are registered with it again. Any thread.
class KGlobalAccelShortcuts final : public CompositorShortcuts {
public:
    static constexpr const char* component = "fernwright";

    // kglobalaccel on the session bus at address (the user's own when empty), watched through service for
    // its restarts when given; none, after one log line saying why, where it does not answer. keyboardNow:
    // the desktop's layouts, which name the keys the program reads by their places by what they type there;
    // asked once per pass over the chords, with the lock held.
    static std::unique_ptr<KGlobalAccelShortcuts> connect(EventLog& log, KeyboardNow keyboardNow,
                                                          const std::string& address = {},
                                                          BusService* service = nullptr);

    KGlobalAccelShortcuts(EventLog& log, KeyboardNow keyboardNow, SdBus bus);
    ~KGlobalAccelShortcuts() override;
    KGlobalAccelShortcuts(const KGlobalAccelShortcuts&) = delete;
    KGlobalAccelShortcuts& operator=(const KGlobalAccelShortcuts&) = delete;

    void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) override;
    void layoutChanged() override;
    void setLifted(bool lifted) override;
    bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) override;

    // Registers every chord that was registered again, as a kglobalaccel that started again knows none.
    void renew();
    // Tells releases of the keys every registration takes from now on, and of those taken now; none: stops.
    // It outlives this or is set to none first.
    void setFirstReleases(KWinFirstReleases* releases);

private:
    struct Chord {
        // Refused: another program holds it. Waiting: added while everything was lifted.
        enum class State { unmapped, refused, waiting, registered };
        InputTap::Swallowable::Press press;
        std::optional<KdeKey> key;               // none: KDE has no code for it
        std::vector<std::uint16_t> kernelKeys{}; // the keys the person presses for it, in the layout in use
        State state = State::unmapped;
    };

    // A run that ended without letting go (killed, or gone with the X server of a KWin that started again)
    // leaves its actions with kglobalaccel, which goes on keeping their keys from every window for nobody,
    // and keeps them in its settings for later sessions. The component is the program's own: whatever it
    // holds before this run registers anything is such a leftover, and goes.
    void removeLeftovers();
    // Registers the chord by its key, or has it wait while lifted; says so where KDE has no key for it.
    void enter(Chord& chord);
    // Gives the chord its key; refused, after a line saying who holds it, when kglobalaccel would not.
    Chord::State activate(const Chord& chord);
    void deactivate(const Chord& chord);
    // Lets go of the chord's key, unless another chord holds it too: KWin may read two chords as one key
    // sequence (Shift+ю and ю as Ю), which is then one action of the component for both.
    void release(Chord& chord);
    void remove(const Chord& chord);
    // What KDE's Shortcuts settings name the chord's action: the chord as the editor names it, by the key's
    // place ("Ctrl+Q"), where KDE shows the key sequence by the symbol it reads there ("Ctrl+Й"); with the
    // other chords that share its key sequence.
    std::string friendlyNameOf(const Chord& chord) const;
    // "KWin's \"Close Window\"", or why the holder is not known.
    std::string holderOf(const KdeKey& key);
    bool called(const char* member, const DbusMessageStep& arguments, const DbusMessageStep& reply = {});

    EventLog& log_;
    std::mutex lock_; // guards keyboardNow_, bus_ and everything below
    KeyboardNow keyboardNow_;
    SdBus bus_;
    std::vector<Chord> chords_;
    bool lifted_ = false;
    bool failureTold_ = false;
    KWinFirstReleases* firstReleases_ = nullptr;
    BusService::Subscription restarts_;
};

} // namespace fw
