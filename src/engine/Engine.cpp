/*
 * Loads the configuration and installs it, then switches the devices and the event tap on and off
 * around it. A load reads the profiles and tuning, reuses the last merge when the sources match,
 * builds a Wiring and hands it to wire(), which builds the touch tables and new key and mouse
 * engines and puts them in force. The wiring must come before the tap is created, because the
 * tap's callback reads the key engine in force. lastFailures_ carries what the last load could not
 * read into the next one, so a failure that repeats is logged once.
 */
#include "engine/Engine.h"

#include "engine/ContactCallback.h"
#include "engine/DeviceIdentity.h"
#include "engine/PalmLimits.h"
#include "engine/TouchBindings.h"
#include "profiles/ProfileResolver.h"
#include "profiles/SharedInstance.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

// "Trackpad: Magic Trackpad (s:F0T…)": the device's name, else its serial number; its match key.
std::string registrationLine(DeviceKind kind, const std::optional<InputDeviceRef>& ref) {
    // A device without an identity is still logged and registered; only its bindings cannot be
    // scoped to it.
    if (!ref) {
        return fmt::format("Registered {}: unidentified (no matchKey)", label(kind));
    }
    // With neither a name nor a serial number the line reads "unknown device".
    return fmt::format("Registered {}: {} ({})", label(kind),
                       ref->name.value_or(ref->serial.value_or("unknown device")), ref->matchKey());
}

struct Configuration {
    ProfileResolver::Listing listing;
    ProfileStore::Tuning tuning;
};

// The profiles as read for the merge and the tuning, or why the index could not be read. A profile skipped
// for a reason `told` gives is not logged again.
tl::expected<Configuration, std::string> readConfiguration(ProfileStore& store,
                                                           const std::map<std::string, std::string>& told) {
    // The three reads run in order, and the first that fails decides the error.
    if (auto ready = store.bootstrap(); !ready) {
        return tl::unexpected(ready.error());
    }
    // `told` reaches the listing so that a profile skipped again for the same reason is not logged
    // again.
    auto listing = ProfileResolver::list(store, told);
    if (!listing) {
        return tl::unexpected(listing.error());
    }
    auto tuning = store.tuning();
    if (!tuning) {
        return tl::unexpected(tuning.error());
    }
    return Configuration{std::move(*listing), std::move(*tuning)};
}

} // namespace

// The members are built in declaration order: the suppressor reads touchActivity_, and the tap
// takes both. The tap is only configured here; create() makes it.
Engine::Engine(Services services)
    : services_(services)
    , touchActivity_(services.recognizer)
    , suppressor_(services.clock, touchActivity_)
    , tap_({services.platform.inputTap(), services.platform.permissions(), services.eventTapLoop,
            services.appSwitcher, suppressor_, touchActivity_, services.trace}) {}

Engine::~Engine() {
    // Only engines this object installed are cleared, so an engine that another Engine put in
    // force stays.
    if (mouseEngine_ && MouseEngine::shared() == mouseEngine_) {
        MouseEngine::setShared(nullptr);
    }
    if (keyEngine_ && KeyEngine::shared() == keyEngine_) {
        KeyEngine::setShared(nullptr);
    }
}

Engine& Engine::shared() {
    return SharedInstance<Engine>::get();
}

void Engine::setShared(Engine& engine) {
    SharedInstance<Engine>::set(engine);
}

void Engine::start() {
    if (running_) {
        return;
    }
    // The failures of the load just before are passed in: the launch's load followed by this one
    // logs an unreadable index once.
    load(lastFailures_);
    registerDevicesIfNeeded();
    for (const auto device : registeredDevices_) {
        services_.platform.multitouchSource().start(device);
    }
    // The tap is created after load(), so the key engine its callback needs is already wired. An
    // untrusted program gets no tap, and the next start tries again.
    tap_.create();
    tap_.setEnabled(true);
    // From here on the engines hold state, so the next load rebuilds them even when the
    // configuration is unchanged.
    unused_.reset();
    running_ = true;
}

void Engine::stop() {
    if (!running_) {
        return;
    }
    for (const auto device : registeredDevices_) {
        services_.platform.multitouchSource().stop(device);
    }
    tap_.setEnabled(false);
    // Nothing of the engine may act once it is off: a click held back would come back or fire later.
    mouseEngine_->cancelPending();
    keyEngine_->cancelRepeats();
    services_.appSwitcher.engineStopped();
    running_ = false;
}

void Engine::loadProfile() {
    // An explicit load starts with nothing told, so every failure it meets is logged.
    load({});
}

void Engine::load(LoadFailures told) {
    services_.paths.ensureDir();
    auto configuration = readConfiguration(services_.store, told.profiles);
    if (!configuration) {
        // An index that cannot be read (locked by another program, out of reach) is no empty library: the
        // bindings in force stay rather than all going off.
        const bool first = !keyEngine_;
        // Example: the last load gave "locked" and this one gives "locked" again, so no line is
        // written; a different reason is logged.
        if (told.index != configuration.error()) {
            services_.log.append("Engine: cannot read the profile index (" + configuration.error() + ") — " +
                                 (first ? "no bindings are active until the next reload"
                                        : "the bindings in force stay until the next reload"));
        }
        if (first) {
            // The tap's callback needs engines, even without bindings.
            wire(wiringOf(mergedOf({}, {}), {}));
        }
        // The index failure is kept and the profile failures are cleared, because no listing was
        // read.
        lastFailures_ = {configuration.error(), {}};
        return;
    }
    // The skipped profiles are remembered by id for the next load's comparison.
    lastFailures_ = {std::nullopt, configuration->listing.skipped};
    auto sources = ProfileResolver::sourcesOf(configuration->listing);
    // With equal sources the earlier merge stays, shared bindings pointer included, so wire()
    // compares pointers and does no deep comparison.
    if (!merged_ || merged_->sources != sources) {
        merged_ = mergedOf(ProfileResolver::merge(std::move(configuration->listing)), std::move(sources));
    }
    // The grid and zone detection are set on every successful load, even when the merge was
    // reused.
    services_.actions.setActiveGrid(merged_->grid);
    services_.actions.setZoneDetection(
        configuration->tuning.gestures.zoneDetection.value_or(ZoneDetection::center));
    wire(wiringOf(*merged_, std::move(configuration->tuning)));
}

void Engine::reload() {
    // While running, start() loads a second time; wire() skips it because unused_ still equals
    // this wiring and is only reset once the tap is enabled.
    if (running_) {
        stop();
        loadProfile();
        start();
    } else {
        loadProfile();
    }
}

Engine::Merged Engine::mergedOf(ProfileResolver::Resolution resolution,
                                std::vector<ProfileResolver::Source> sources) {
    // Sequences start empty and the bindings null; both are filled below.
    Merged merged{std::move(sources), resolution.grid, nullptr, {}};
    const auto& read = resolution.sequenceFiles;
    // Entries are pushed in ascending position order, which the lower_bound in sequenceReader
    // relies on.
    for (std::size_t position = 0; position < resolution.resolved.size(); ++position) {
        const auto& [binding, profileID, profileName] = resolution.resolved[position];
        const auto* sequence = std::get_if<KeySequenceTrigger>(&binding->trigger.kind);
        // The file the merge took the binding's identity from: a path it left as written ("~" first) is
        // inside the binding's own profile folder, whichever profile the editor has open.
        const auto file = sequence && binding->isEnabled()
                              ? ProfileStore::sequenceFile(*sequence, services_.store.profileDir(profileID))
                              : std::nullopt;
        if (!file) {
            continue;
        }
        // The merge's reads are keyed by native path; a file it did not read is read from the disk
        // now.
        const auto found = read.find(file->native());
        merged.sequences.push_back(
            {position, found != read.end() ? found->second : services_.store.readSequence(*file)});
    }
    // This comes after the loop, which still reads resolution.resolved before the resolution is
    // used as an rvalue.
    merged.bindings = std::make_shared<const MergedBindings>(std::move(resolution).bindings());
    return merged;
}

Engine::Wiring Engine::wiringOf(const Merged& merged, ProfileStore::Tuning tuning) {
    // Every sequence-binding folder in the wiring is the active profile's folder.
    return {merged.bindings, std::move(tuning), services_.paths.activeProfileDir(), merged.sequences};
}

decltype(KeyEngine::Services::loadSequence) Engine::sequenceReader(std::vector<ReadSequence> read,
                                                                   ProfileStore& store) {
    // The reader owns its copy of the reads but holds the store by reference, so the store must
    // outlive the key engine.
    return [read = std::move(read), &store](std::size_t binding, const std::filesystem::path& file) {
        // Example: with reads at positions {2, 5}, binding 5 finds its entry; binding 3 lands on
        // 5, does not match, and reads the disk.
        const auto found = std::lower_bound(
            read.begin(), read.end(), binding,
            [](const ReadSequence& sequence, std::size_t position) { return sequence.binding < position; });
        const auto parsed =
            found != read.end() && found->binding == binding ? found->file : store.readSequence(file);
        // A read error is passed on unchanged; otherwise only the definition is kept.
        return parsed->map([](const ProfileStore::SequenceFile& sequence) { return sequence.definition; });
    };
}

void Engine::wire(Wiring wiring) {
    if (unused_ == wiring) {
        return;
    }
    const auto& settings = wiring.tuning.gestures;
    auto tables = TouchBindings::build(wiring.bindings, settings);
    services_.recognizer.install(std::move(tables), PalmLimits::from(wiring.tuning.palm));
    auto& platform = services_.platform;
    // The interval callback reads the system preference on every call, through a reference it
    // holds.
    mouseEngine_ = std::make_shared<MouseEngine>(
        wiring.bindings, MouseEngine::Services{services_.actions, platform.pointer(),
                                               platform.deviceRegistry(), services_.eventTapLoop,
                                               services_.log, [&preferences = platform.systemPreferences()] {
                                                   return MouseEngine::doubleClickInterval(preferences);
                                               }});
    // The tap takes KeyEngine::shared() per event, so each swap applies from the next event on.
    MouseEngine::setShared(mouseEngine_);
    keyEngine_ = std::make_shared<KeyEngine>(
        wiring.bindings, wiring.sequencesDir, settings,
        KeyEngine::Services{services_.keyActions, services_.actions.keyEventSource(), platform.workspace(),
                            platform.deviceRegistry(), services_.repeatLoop, services_.clock, services_.log,
                            services_.trace, services_.out, services_.err,
                            sequenceReader(wiring.sequences, services_.store)});
    KeyEngine::setShared(keyEngine_);
    // This runs only once both engines exist. Before the tap exists, the lists are kept for
    // create().
    tap_.setSwallowable({keyEngine_->swallowableKeys(), mouseEngine_->swallowableButtons()});
    // Remembering the wiring lets an identical load before the tap is enabled skip all the
    // rebuilding.
    unused_ = std::move(wiring);
}

void Engine::registerDevicesIfNeeded() {
    // Once any device has been registered, registration never runs again.
    if (!registeredDevices_.empty()) {
        return;
    }
    auto& source = services_.platform.multitouchSource();
    const auto devices = source.deviceList();
    // With no device list nothing is recorded, so the next start asks again.
    if (!devices) {
        return;
    }
    for (const auto device : *devices) {
        if (device == 0) {
            continue;
        }
        const DeviceKind kind = classify(source, device);
        const auto registryID = source.registryID(device);
        // A missing registry id, or an id of 0, gives no identity, but the device is still
        // registered.
        const auto ref = registryID && *registryID != 0
                             ? DeviceIdentity::resolve(services_.platform.deviceRegistry(), *registryID)
                             : std::nullopt;
        services_.log.append(registrationLine(kind, ref));
        services_.recognizer.registerDevice(device, kind, ref);
        // The callback is set after the recogniser knows the device, so the first frame finds it
        // registered.
        source.setContactFrameCallback(device, contactCallback);
        registeredDevices_.push_back(device);
    }
}

DeviceKind classify(MultitouchSource& source, MultitouchDevice device) {
    return deviceKindForFamilyID(source.familyID(device).value_or(-1));
}

} // namespace fw
