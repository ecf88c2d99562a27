#pragma once

#include "engine/ActionBridge.h"
#include "engine/ActionsRig.h"
#include "engine/Engine.h"
#include "engine/TouchRig.h"
#include "platform/fake/FakeSystemLog.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fw::testing {

// The whole engine on a fake desktop, as the composition root builds it, reading its profiles from a
// temporary configuration folder. Nothing is started; the folder holds no profile until the test writes one.
struct EngineRig : ActionsRig {
    EngineRig() {
        EventLog::rawTouches = false;
        Recognizer::setShared(&recognizer);
    }
    ~EngineRig() { Recognizer::setShared(nullptr); }
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    void writeProfile(const std::string& id, const std::string& json) {
        folder.put(std::filesystem::path("config/profiles") / id / "profile.json", json);
    }
    // A profile of bindings, each given as its JSON text.
    void writeBindings(const std::string& id, const std::vector<std::string>& bindings) {
        std::string json = R"({"bindings":[)";
        for (const auto& binding : bindings) {
            json += (&binding == &bindings.front() ? "" : ",") + binding;
        }
        writeProfile(id, json + "]}");
    }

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

    TemporaryFolder folder;
    FakeSystemLog systemLog;
    ProfileStore store{folder / "config", systemLog, log};
    ConfigPaths paths{store, desktop.workspace()};
    ManualTimerLoop repeatLoop{clock};
    ActionBridge bridge{actions, appSwitcher, desktop.eventPoster()};
    Recognizer recognizer{clock, mainQueue, log, bridge, desktop.deviceRegistry()};
    SystemGestures systemGestures{desktop.systemPreferences(), clock};
    std::ostringstream out;
    std::ostringstream err;
    Engine engine{{desktop, store, paths, recognizer, systemGestures, actions, appSwitcher, bridge,
                   eventTapLoop, repeatLoop, clock, log, trace, out, err}};
};

} // namespace fw::testing
