#pragma once

#include "actions/Actions.h"
#include "platform/fake/FakeDesktop.h"
#include "support/LogMessages.h"

#include <atomic>
#include <chrono>
#include <cmath>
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

inline ScreenRef screenRef(std::int64_t vendor, std::int64_t model, std::int64_t serial,
                           std::optional<std::string> name = std::nullopt) {
    return {vendor, model, serial, std::move(name)};
}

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

    // The activity-log messages, without their time stamps.
    std::vector<std::string> logged() const { return logMessages(log); }

    std::vector<std::string> traced() const {
        std::vector<std::string> lines;
        std::istringstream in(console.str());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    FakeDesktop desktop;
    std::ostringstream console;
    std::atomic<bool> debug{true};
    DebugTrace trace{console, debug};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    Actions actions{desktop, log, trace};
    ProcessId pid = 0;
};

} // namespace fw
