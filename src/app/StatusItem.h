#pragma once

#include "app/StatusMenu.h"

#include <functional>

namespace fw {

// How the status item was clicked. secondary: the right button, or the left one with Control held.
enum class StatusClick { primary, secondary };

// The program's item in the desktop's panel: an icon that shows whether the engine is on, and a menu built
// afresh every time it opens. Main thread.
class StatusItem {
public:
    struct Handlers {
        std::function<StatusMenu()> menu{};
        std::function<void(StatusCommand)> command{};
        std::function<void(StatusClick)> click{};
        // Told once, when the item goes in, if the desktop has no place for status items: whether the item
        // then appears when one turns up.
        std::function<void(bool appearsLater)> noPanel{};
    };

    virtual ~StatusItem() = default;
    // Puts the item into the panel, at once or on a later turn of the event loop.
    virtual void create(Handlers handlers) = 0;
    // Whether the desktop shows the item now: a tray may have come or gone since it was created.
    virtual bool inPanel() const = 0;
    // The icon: the inner shape filled while the engine is on, outlined while it is off.
    virtual void setActive(bool engineOn) = 0;
    // Opens the menu at the item, built afresh.
    virtual void showMenu() = 0;
};

} // namespace fw
