#pragma once

#include "platform/Displays.h"
#include "platform/fake/FakeJournal.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// One display of the fake desktop, in global coordinates (origin top-left of the primary display, y down).
struct FakeDisplaySpec {
    Rect bounds{};
    std::optional<Rect> usableArea{}; // the bounds when absent
    DisplayHardware hardware{};
    std::string name{};
    bool hasScreenNumber = true;
    std::optional<DisplayId> id{}; // otherwise 1, 2, 3, … in the order added
};

// Displays in any arrangement. The active display list and the screen list start in the order the displays
// were added (the first added is the primary) and can be reordered apart. Calls are journalled as
// "displays.active", "displays.bounds <id>", "displays.hardware <id>" and "displays.screens"; a failing one
// answers an empty list or nothing.
class FakeDisplays : public Displays {
public:
    explicit FakeDisplays(FakeJournal& journal)
        : journal_(journal) {}

    DisplayId add(FakeDisplaySpec spec);
    void remove(DisplayId display);
    void setActiveOrder(std::vector<DisplayId> order);
    // The first entry becomes the primary screen.
    void setScreenOrder(std::vector<DisplayId> order);

    std::vector<DisplayId> activeDisplays() const override;
    std::optional<Rect> bounds(DisplayId display) const override;
    std::optional<DisplayHardware> hardware(DisplayId display) const override;
    std::vector<ScreenInfo> screens() const override;

private:
    const FakeDisplaySpec* find(DisplayId display) const;

    FakeJournal& journal_;
    std::map<DisplayId, FakeDisplaySpec> displays_;
    std::vector<DisplayId> activeOrder_;
    std::vector<DisplayId> screenOrder_;
    DisplayId nextId_ = 1;
};

} // namespace fw
