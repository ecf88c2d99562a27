#pragma once

#include "actions/Actions.h"
#include "actions/FakeHUDPresenter.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeDesktop.h"
#include "support/LogMessages.h"
#include "support/TextLines.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fw {

// An optional rectangle equal to expected but for rounding.
MATCHER_P(RectNear, expected, "") {
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    return arg && near(arg->minX(), expected.minX()) && near(arg->minY(), expected.minY()) &&
           near(arg->width(), expected.width()) && near(arg->height(), expected.height());
}

// A key the program posted, as the journal shows it: every one carries the synthetic key marker.
inline std::string postedKey(int code, bool down, std::uint64_t flags) {
    return fmt::format("post key {} {} flags={:#x} marker=0x46576b657973", code, down ? "down" : "up", flags);
}

inline ScreenRef screenRef(std::int64_t vendor, std::int64_t model, std::int64_t serial,
                           std::optional<std::string> name = std::nullopt) {
    return {vendor, model, serial, std::move(name)};
}

// Keeps the pauses between posted keys, each with the number of events posted before it, and moves the clock
// on by them.
class RecordingPause : public Pause {
public:
    struct Gap {
        std::chrono::milliseconds duration;
        std::size_t afterEvents;
        bool operator==(const Gap&) const = default;
    };

    RecordingPause(FakeDesktop& desktop, ManualClock& clock)
        : desktop_(desktop)
        , clock_(clock) {}

    void wait(std::chrono::milliseconds duration) override {
        gaps.push_back({duration, desktop_.eventPoster().posted().size()});
        clock_.advance(std::chrono::duration<double>(duration).count());
    }

    std::vector<Gap> gaps;

private:
    FakeDesktop& desktop_;
    ManualClock& clock_;
};

// Actions on a fake desktop, with the activity log and the console traces kept for the test to read.
// "--debug" is on unless a test turns it off.
class ActionsFixture : public ::testing::Test {
protected:
    // A display whose usable area is its bounds unless given.
    DisplayId addDisplay(Rect bounds, std::optional<Rect> usableArea = std::nullopt,
                         DisplayHardware hardware = {}, std::string name = "") {
        return desktop.addDisplay(
            {.bounds = bounds, .usableArea = usableArea, .hardware = hardware, .name = std::move(name)});
    }

    // A focused window of a new application named "Editor".
    AXElement focusWindow(Rect frame, std::optional<bool> enhancedUserInterface = std::nullopt) {
        pid = desktop.addApplication({.bundleId = "com.example.editor",
                                      .name = "Editor",
                                      .enhancedUserInterface = enhancedUserInterface});
        const AXElement window = desktop.addWindow(pid, {.frame = frame});
        desktop.focus(window);
        return window;
    }

    // Runs the action through the entry, as a key trigger would, and then the work it queued.
    void perform(ActionSpec::Kind action) {
        actions.run({std::move(action)}, std::nullopt, std::nullopt, "key");
        mainQueue.runPending();
    }

    // The activity-log messages, without their time stamps.
    std::vector<std::string> logged() const { return logMessages(log); }

    std::vector<std::string> traced() const { return textLines(console.str()); }

    FakeDesktop desktop;
    std::ostringstream console;
    std::atomic<bool> debug{true};
    DebugTrace trace{console, debug};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    Actions::Runtime runtime() { return {mainQueue, appSwitcher, hud, pause}; }

    ManualClock clock;
    // The main queue, with the main thread's timers.
    ManualTimerLoop mainQueue{clock};
    RecordingPause pause{desktop, clock};
    AppSwitcher appSwitcher{mainQueue, desktop.eventPoster(), log, pause};
    FakeHUDPresenter presenter{clock};
    FiredHUD hud{mainQueue, mainQueue, desktop.displays(), desktop.pointer(), presenter};
    Actions actions{desktop, log, trace, runtime()};
    ProcessId pid = 0;
};

} // namespace fw
