#pragma once

#include "base/ManualClock.h"
#include "base/ManualExecutor.h"
#include "engine/Recognizer.h"
#include "log/EventLog.h"
#include "platform/fake/FakeDeviceRegistry.h"
#include "platform/fake/FakeJournal.h"
#include "profiles/ProfileBinding.h"
#include "profiles/RecordTesting.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw::testing {

using Lines = std::vector<std::string>;

// The lines that contain text, or that do not.
inline Lines containing(const Lines& lines, std::string_view text, bool contains = true) {
    Lines found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return (line.find(text) != std::string::npos) == contains; });
    return found;
}

// Everything the recogniser asks of the actions side, in call order.
class RecordingTouchActions : public TouchActions {
public:
    Lines calls;

    void run(const ActionSpec& action, DeviceKind from, const std::optional<HUDConfig>& hud,
             const std::string& triggerDescription) override {
        calls.push_back(fmt::format("run {} from {} '{}'{}", action.displayName(), toString(from),
                                    triggerDescription, hud ? " with message" : ""));
    }
    void allFingersLifted(DeviceKind kind) override {
        calls.push_back(fmt::format("lifted {}", toString(kind)));
    }
    void showMessage(const std::optional<HUDConfig>& hud, const std::string& trigger,
                     const std::string& action) override {
        calls.push_back(fmt::format("message '{}' '{}'{}", trigger, action, hud ? " with message" : ""));
    }
    std::unique_ptr<LiveSwipe> startLiveSwipe(const LiveSwipeStart& start) override {
        calls.push_back(fmt::format("live {} gain {} {} from ({:.2f}, {:.2f}) at {}", toString(start.axis),
                                    start.gain, toString(start.direction), start.origin.x, start.origin.y,
                                    start.at));
        return std::make_unique<Session>(calls);
    }

private:
    // Requests its opening event at the first update, as the reproduction does.
    class Session : public LiveSwipe {
    public:
        explicit Session(Lines& calls)
            : calls_(calls) {}
        void update(MTPoint centroid, double at) override {
            began_ = true;
            calls_.push_back(fmt::format("live update ({:.2f}, {:.2f}) at {}", centroid.x, centroid.y, at));
        }
        bool began() const override { return began_; }
        void end() override { calls_.push_back("live end"); }

    private:
        Lines& calls_;
        bool began_ = false;
    };
};

// One contact of a frame. Sizes default to an ordinary fingertip.
struct Contact {
    std::int32_t path = 1;
    float x = 0.5f;
    float y = 0.5f;
    float size = 6;
    float pressure = 0;
    std::int32_t state = 4;
};

// The records of a contact frame, as a device reports them.
inline std::vector<MTTouch> touches(const std::vector<Contact>& contacts) {
    std::vector<MTTouch> records;
    for (const auto& c : contacts) {
        MTTouch touch;
        touch.pathIndex = c.path;
        touch.state = c.state;
        touch.normalized.position = {c.x, c.y};
        touch.majorAxis = c.size;
        touch.minorAxis = c.size * 0.75f;
        touch.pressure = c.pressure;
        touch.density = 0.5f;
        records.push_back(touch);
    }
    return records;
}

// A contact frame of a device, a left-button press or a release, at a time in seconds.
struct Step {
    enum class Kind { frame, press, release };
    Kind kind = Kind::frame;
    double at = 0;
    std::vector<Contact> contacts{};
    MultitouchDevice device = 1;
    std::uint64_t sender = 0;
};

inline constexpr MultitouchDevice pad = 1;   // a trackpad with serial number PAD1, sender 101
inline constexpr MultitouchDevice mouse = 2; // a Magic Mouse with serial number MOUSE1, sender 102
inline constexpr std::uint64_t padSender = 101;
inline constexpr std::uint64_t mouseSender = 102;
inline constexpr std::uint64_t otherMouseSender = 200; // an ordinary mouse

inline Step frame(double at, std::vector<Contact> contacts, MultitouchDevice device = pad) {
    return {Step::Kind::frame, at, std::move(contacts), device};
}
inline Step lift(double at, MultitouchDevice device = pad) {
    return frame(at, {}, device);
}
inline Step press(double at, std::uint64_t sender = 0) {
    return {Step::Kind::press, at, {}, pad, sender};
}
inline Step release(double at) {
    return {Step::Kind::release, at};
}

// The values just beside a threshold, for the rows that tell "at least" from "more than".
inline float justBelow(float value) {
    return std::nextafter(value, -std::numeric_limits<float>::infinity());
}
inline float justAbove(float value) {
    return std::nextafter(value, std::numeric_limits<float>::infinity());
}
inline double justBelow(double value) {
    return std::nextafter(value, -std::numeric_limits<double>::infinity());
}
inline double justAbove(double value) {
    return std::nextafter(value, std::numeric_limits<double>::infinity());
}

// n fingers side by side, 0.1 apart, centred on (x, y); paths 1 to n unless `firstPath` says otherwise.
inline std::vector<Contact> fingers(int n, float x, float y, std::int32_t firstPath = 1) {
    std::vector<Contact> contacts;
    for (int i = 0; i < n; ++i) {
        contacts.push_back(
            {firstPath + i, x + 0.1f * (static_cast<float>(i) - static_cast<float>(n - 1) / 2), y});
    }
    return contacts;
}

// The recogniser with a trackpad and a Magic Mouse registered, a manual clock and main queue, a log to read
// and the calls into the actions side recorded. Raw-touch logging is off unless a test turns it on.
class TouchRig {
public:
    TouchRig() {
        EventLog::rawTouches = false;
        registry.add(padSender, {.serialNumber = "PAD1"});
        registry.add(mouseSender, {.serialNumber = "MOUSE1"});
        registry.add(otherMouseSender, {.vendorID = 1133, .productID = 49271, .product = "MX"});
        recognizer.registerDevice(pad, DeviceKind::trackpad,
                                  InputDeviceRef{std::nullopt, std::nullopt, "PAD1", std::nullopt});
        recognizer.registerDevice(mouse, DeviceKind::magicMouse,
                                  InputDeviceRef{std::nullopt, std::nullopt, "MOUSE1", std::nullopt});
    }
    TouchRig(const TouchRig&) = delete;
    TouchRig& operator=(const TouchRig&) = delete;
    ~TouchRig() { EventLog::rawTouches = false; }

    // Adds a binding (trigger and action as JSON) and installs the tables anew.
    void bind(std::string_view trigger, std::string_view action = R"({"type":"lockScreen"})") {
        ProfileBinding binding;
        binding.trigger = read<TriggerSpec>(std::string(trigger));
        binding.action = read<ActionSpec>(std::string(action));
        bindings.push_back(std::move(binding));
        install();
    }
    void install() {
        recognizer.install(
            TouchBindings::build(std::make_shared<const MergedBindings>(bindings), gestureSettings),
            PalmLimits::from(palm));
    }

    void play(const std::vector<Step>& steps) {
        for (const auto& step : steps) {
            clock.set(step.at);
            switch (step.kind) {
            case Step::Kind::frame:
                handle(step);
                break;
            case Step::Kind::press:
                recognizer.handleClick(step.sender);
                break;
            case Step::Kind::release:
                recognizer.handleClickRelease();
                break;
            }
        }
    }

    // The activity-log messages so far, without their time stamps.
    Lines logged() const {
        Lines messages;
        for (const auto& line : log.snapshot()) {
            messages.push_back(line.substr(line.find("] ") + 2));
        }
        return messages;
    }

    // The log after playing the steps.
    Lines logAfter(const std::vector<Step>& steps) {
        play(steps);
        return logged();
    }

    ManualClock clock;
    ManualExecutor mainQueue;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    RecordingTouchActions actions;
    FakeJournal journal;
    FakeDeviceRegistry registry{journal};
    Recognizer recognizer{clock, mainQueue, log, actions, registry};
    std::vector<ProfileBinding> bindings;
    GestureSettings gestureSettings;
    PalmSettings palm;

private:
    void handle(const Step& step) { recognizer.handleFrame(step.device, touches(step.contacts)); }
};

// A binding of a scenario: trigger and action as JSON.
struct Binding {
    const char* trigger;
    const char* action = R"({"type":"lockScreen"})";
};

// Frames, presses and releases played on fresh recognisers, each against the log lines it must write (only
// those containing `only`).
struct Scenario {
    std::string name;
    std::vector<Binding> bindings;
    std::vector<Step> steps;
    Lines lines;
    GestureSettings settings{};
};

inline void expectScenarios(const std::vector<Scenario>& scenarios, std::string_view only = "") {
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        TouchRig rig;
        rig.gestureSettings = scenario.settings;
        for (const auto& binding : scenario.bindings) {
            rig.bind(binding.trigger, binding.action);
        }
        rig.install();
        EXPECT_EQ(containing(rig.logAfter(scenario.steps), only), scenario.lines);
    }
}

} // namespace fw::testing
