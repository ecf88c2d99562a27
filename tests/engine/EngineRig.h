#pragma once

#include "engine/ActionBridge.h"
#include "engine/ActionsRig.h"
#include "engine/Engine.h"
#include "engine/TouchRig.h"
#include "platform/fake/FakeSystemLog.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw::testing {

// The whole engine on a fake desktop, as the composition root builds it, reading its profiles from a
// temporary configuration folder. Nothing is started; the folder holds no profile until the test writes one.
template <class Timing> struct BasicEngineRig : BasicActionsRig<Timing> {
    BasicEngineRig() {
        EventLog::rawTouches = false;
        Recognizer::setShared(&recognizer);
    }
    ~BasicEngineRig() { Recognizer::setShared(nullptr); }
    BasicEngineRig(const BasicEngineRig&) = delete;
    BasicEngineRig& operator=(const BasicEngineRig&) = delete;

    void writeProfile(const std::string& id, const std::string& json) const {
        folder.put(std::filesystem::path("config/profiles") / id / "profile.json", json);
    }
    // A profile of bindings, each given as its JSON text.
    void writeBindings(const std::string& id, const std::vector<std::string>& bindings) const {
        std::string json = R"({"bindings":[)";
        for (const auto& binding : bindings) {
            json += (&binding == &bindings.front() ? "" : ",") + binding;
        }
        writeProfile(id, json + "]}");
    }

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    // A test that locks the index waits no more than this for it.
    ProfileStore store{folder / "config", systemLog, this->log, 50};
    // Another program's connection holding the index locked while it lives.
    std::unique_ptr<SQLiteDB> lockedIndex() {
        auto db = SQLiteDB::open(folder / "config" / "profiles.db", systemLog).value();
        if (!db->run("BEGIN EXCLUSIVE")) {
            throw std::runtime_error("the index could not be locked");
        }
        return db;
    }
    ConfigPaths paths{store, this->desktop.workspace()};
    ActionBridge bridge{this->actions, this->appSwitcher, this->hud, this->desktop.eventPoster()};
    Recognizer recognizer{this->clock, this->mainQueue, this->log, bridge, this->desktop.deviceRegistry()};
    std::ostringstream out;
    std::ostringstream err;
    Engine engine{{this->desktop, store, paths, recognizer, this->actions, this->appSwitcher, bridge,
                   this->eventTapLoop, this->repeatLoop, this->clock, this->log, this->trace, out, err}};
};

// The engine with every loop advanced by the test.
struct EngineRig : BasicEngineRig<ManualTiming> {
    // The session produces an event and the taps answer it: "drop" or "pass".
    std::string send(const InputEvent& event) {
        auto& taps = desktop.inputTap();
        const auto dropped = taps.dropped().size();
        taps.send(event);
        eventTapLoop.runPending();
        return taps.dropped().size() > dropped ? "drop" : "pass";
    }
    // A contact frame of the device at the time given; no contacts lifts every finger.
    void touch(MultitouchDevice device, double at, const std::vector<Contact>& contacts) {
        clock.set(at);
        desktop.multitouchSource().touch(device, touches(contacts));
    }
};

} // namespace fw::testing
