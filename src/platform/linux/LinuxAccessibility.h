#pragma once

#include "platform/Accessibility.h"
#include "platform/linux/AccessibleWindows.h"
#include "platform/linux/LinuxDisplays.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/atspi/AtspiMenus.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/x11/ActiveWindowMemo.h"

#include <memory>

namespace fw {

// Other applications' windows through the X11 window manager, or on Wayland through the compositor's window
// channel where it has one; their menu bars through the accessibility bus. An application element answers its
// focused window ("AXFocusedWindow") and its menu bar ("AXMenuBar"; none for an application known by its X
// connection, as the bus knows processes only); a window its frame ("AXPosition", "AXSize", settable),
// "AXFullScreen" and "AXMinimized" (settable) and "AXTitle"; a menu element its "AXChildren" and "AXTitle",
// and the action "AXPress". A window that has gone answers invalidUIElement. Without an X11 desktop or a
// compositor channel every window call answers apiDisabled, as for a program not allowed to reach other
// windows. A window's frame writes gather until control returns to the main queue or the window is read
// again, then go out as one request (to the X server or the compositor). Main thread only.
class LinuxAccessibility final : public Accessibility {
public:
    // mainQueue: where gathered frame writes are sent from. displays: the cached place of the primary
    // monitor, which global coordinates count from. compositor: the Wayland compositor's window channel,
    // which takes the place of the X server's windows. activeWindow: where the active window read on the
    // main queue's turn is shared with other services. releaseHold: on X11, what lets go of a window the
    // window manager holds against the program's moves (KWin's tiles).
    LinuxAccessibility(EventLog& log, X11Display display, Executor& mainQueue, const LinuxDisplays& displays,
                       CompositorWindows* compositor = nullptr, ActiveWindowMemo* activeWindow = nullptr,
                       HeldWindowRelease releaseHold = {});

    AXElement applicationElement(ProcessId pid) override;
    AXResult<AXValue> attribute(const AXElement& element, std::string_view name) override;
    AXError setAttribute(const AXElement& element, std::string_view name, const AXValue& value) override;
    AXError performAction(const AXElement& element, std::string_view action) override;

private:
    AXResult<AXValue> applicationAttribute(ProcessId pid, std::string_view name);
    AXResult<AXValue> windowAttribute(WindowKey window, std::string_view name);
    AXError setWindowAttribute(WindowKey window, std::string_view name, const AXValue& value);
    AXResult<AXValue> menuAttribute(AtspiMenus::Handle menu, std::string_view name);
    AXResult<AXValue> focusedWindow(ProcessId pid);

    std::unique_ptr<AccessibleWindows> windows_;
    AtspiMenus menus_;
    OnceNotice unnamedProcessMenus_;
};

} // namespace fw
