#pragma once

#include "platform/Accessibility.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Other applications' menu bars over the accessibility bus (AT-SPI), in the shape the menu-bar walk expects:
// a menu bar's children are its items, an item's one child is its menu, a menu's children are its items.
// Elements are numbered handles, valid until the next menu bar is read. Main thread only.
class AtspiMenus {
public:
    using Handle = std::uint64_t;

    AtspiMenus();
    ~AtspiMenus();
    AtspiMenus(const AtspiMenus&) = delete;
    AtspiMenus& operator=(const AtspiMenus&) = delete;

    // The menu bar of the application with that process id. Without an accessibility bus: cannotComplete;
    // an application that is not on the bus or shows no menu bar there: noValue.
    AXResult<Handle> menuBar(ProcessId pid);
    AXResult<std::vector<Handle>> children(Handle element);
    AXResult<std::string> title(Handle element);
    // Runs the element's click (GTK) or press (Qt) action.
    AXError press(Handle element);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace fw
