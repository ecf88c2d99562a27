#pragma once

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "base/Clock.h"
#include "base/TimerLoop.h"
#include "engine/EventTap.h"
#include "engine/KeyActions.h"
#include "engine/KeyEngine.h"
#include "engine/MouseEngine.h"
#include "engine/Recognizer.h"
#include "engine/RecognizerActivity.h"
#include "engine/Suppressor.h"
#include "log/EventLog.h"
#include "platform/Platform.h"
#include "profiles/ConfigPaths.h"
#include "profiles/DeviceKind.h"
#include "profiles/GridSpec.h"
#include "profiles/MergedBindings.h"
#include "profiles/ProfileBinding.h"
#include "profiles/ProfileResolver.h"
#include "profiles/ProfileStore.h"
#include "profiles/SameContent.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fw {

// The one object that turns input handling on and off. It loads the merged configuration and wires it into
// the trigger engines, registers every multitouch device once, starts and stops them, and creates, enables
// and disables the event tap. The recognition itself runs on the devices' and the tap's threads, on the
// tables and engines installed here: the touch tables under the recogniser's lock, the key and mouse
// engines by an atomic swap of the engine in force. Every member runs on the main thread.
class Engine {
public:
    // What the engine drives and reads.
    struct Services {
        Platform& platform;
        ProfileStore& store;
        ConfigPaths& paths;
        Recognizer& recognizer;
        Actions& actions; // the grid and zone detection it loads; what the mouse engine fires
        AppSwitcher& appSwitcher;
        KeyActions& keyActions;  // what the key engine fires
        TimerLoop& eventTapLoop; // the tap's callback and the multi-click timers run here
        TimerLoop& repeatLoop;   // the "held-key-repeat" loop
        const Clock& clock;
        EventLog& log;
        DebugTrace& trace;
        std::ostream& out; // lines the wiring writes to standard output
        std::ostream& err; // and to standard error
    };

    explicit Engine(Services services);
    // A test's engine leaves none of its key and mouse engines in force.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The process's engine, installed once by the composition root.
    static Engine& shared();
    static void setShared(Engine& engine);

    // From the end of start() until the next stop().
    bool running() const { return running_; }

    // Loads the merged configuration, starts the devices and enables the tap, creating it on first use
    // while the program is trusted; nothing while running. Without the tap it runs all the same, on the
    // touch devices alone, and the next start after a stop tries again.
    void start();
    // Stops the devices and disables the tap; registrations and the tap stay for the next start. Clicks
    // held back for a multi-click and repeating keys end with it, and an open app switcher commits.
    void stop();
    // Reads the enabled profiles and the stored tuning and wires them, running or not. When the profile
    // index cannot be read, the configuration in force stays, with a log line that says why. The load of a
    // start leaves out a line the load before it wrote already, for the same failure: a reload, and the
    // launch, load twice.
    void loadProfile();
    // What every change of the configuration calls: a running engine is stopped, loaded and started again,
    // a stopped one only loaded.
    void reload();

    // Whether the event tap has been created.
    bool hasEventTap() const { return tap_.exists(); }

private:
    // The file of a key-sequence binding as the load read it.
    struct ReadSequence {
        std::size_t binding = 0;                                  // its position in the bindings
        std::shared_ptr<const ProfileStore::ParsedSequence> file; // never null
        // By content: a file found unchanged, or missing again, is the same at the next load.
        bool operator==(const ReadSequence& other) const {
            return binding == other.binding && sameContent(file, other.file);
        }
    };
    // What the tables and engines are built from. The key engine takes the sequence files as the load read
    // them, so they are part of it.
    struct Wiring {
        std::shared_ptr<const MergedBindings> bindings; // never null; shared with the merge
        ProfileStore::Tuning tuning;
        std::filesystem::path sequencesDir;
        std::vector<ReadSequence> sequences; // by ascending binding position
        bool operator==(const Wiring& other) const {
            return (bindings == other.bindings || *bindings == *other.bindings) && tuning == other.tuning &&
                   sequencesDir == other.sequencesDir && sequences == other.sequences;
        }
    };
    // The merge the engine wires, with what it was made from: a load that finds the same profiles and
    // sequence files takes it as it is, merging and copying no binding again.
    struct Merged {
        std::vector<ProfileResolver::Source> sources;
        GridSpec grid;
        std::shared_ptr<const MergedBindings> bindings; // never null
        std::vector<ReadSequence> sequences;            // by ascending binding position
    };
    // The sequence files come from what the merge read for the identities where it has read them.
    Merged mergedOf(ProfileResolver::Resolution resolution, std::vector<ProfileResolver::Source> sources);
    Wiring wiringOf(const Merged& merged, ProfileStore::Tuning tuning);
    // The key engine's reader of sequence files: what the load read for each binding, a file it did not
    // read from the disk now.
    static decltype(KeyEngine::Services::loadSequence) sequenceReader(std::vector<ReadSequence> read,
                                                                      ProfileStore& store);
    // Replaces the tables and engines, unless they were built from the same and no event has reached them
    // since: a configuration loaded again unchanged as the engine starts (after the launch's load, or the
    // load of a reload) leaves them in force. Readers on other threads keep what they took for the event or
    // frame at hand.
    void wire(Wiring wiring);
    // Devices attached after the first registration that found any are never picked up.
    void registerDevicesIfNeeded();

    // What a load could not read.
    struct LoadFailures {
        std::optional<std::string> index;            // why the profile index could not be read
        std::map<std::string, std::string> profiles; // why each profile it skipped could not be loaded, by id
    };
    // Loads, with no log line for a failure that `told` gives already, for the same reason.
    void load(LoadFailures told);

    Services services_;
    RecognizerActivity touchActivity_;
    Suppressor suppressor_;
    EventTap tap_; // its callback needs the key engine: it is created only after the first wiring
    bool running_ = false;
    std::vector<MultitouchDevice> registeredDevices_; // never emptied
    // The engines this engine put in force.
    std::shared_ptr<MouseEngine> mouseEngine_;
    std::shared_ptr<KeyEngine> keyEngine_;
    // What the engines in force were built from, until the tap is enabled: from then on they hold what they
    // have seen (held keys, a sequence under way, clicks held back), and the next load builds afresh.
    std::optional<Wiring> unused_;
    std::optional<Merged> merged_; // from the last load that could read the index
    LoadFailures lastFailures_;    // of the latest load
};

// The kind of a multitouch device by its family id; a device whose family cannot be read is a trackpad.
DeviceKind classify(MultitouchSource& source, MultitouchDevice device);

} // namespace fw
