/*
 * Answers accessibility queries on Linux with opaque 64-bit element ids: the kind sits in the top
 * byte and a window key, process id or menu handle sits in the low 56 bits. attribute,
 * setAttribute and performAction decode the kind and pass the value on. Window queries go to the
 * AccessibleWindows source chosen at construction, which is the compositor channel if one is given
 * and the X11 implementation otherwise. Menu queries go to AtspiMenus. Window failures are
 * translated into AXError codes. Every window call first checks available, so a source that cannot
 * reach windows answers apiDisabled.
 */
#include "platform/linux/LinuxAccessibility.h"

#include "platform/AXNames.h"
#include "platform/linux/wayland/CompositorAccessibleWindows.h"
#include "platform/linux/x11/ClientApplicationId.h"
#include "platform/linux/x11/X11AccessibleWindows.h"

#include <algorithm>

namespace fw {

namespace {

// An element's kind sits in its top byte, its X window, process id or menu handle below.
enum class Kind : std::uint64_t { none = 0, application = 1, window = 2, menu = 3 };
constexpr int kindShift = 56;
// The low 56 bits are set: 2^56 − 1.
constexpr std::uint64_t valueMask = (std::uint64_t{1} << kindShift) - 1;

AXElement element(Kind kind, std::uint64_t value) {
    // The value is masked so that a large value cannot overwrite the kind. A window with key 5
    // becomes (2 << 56) | 5.
    return {(static_cast<std::uint64_t>(kind) << kindShift) | (value & valueMask)};
}

Kind kindOf(const AXElement& element) {
    // A top byte above 3 gives a Kind that no case matches, so attribute and setAttribute fall
    // through to invalidUIElement.
    return static_cast<Kind>(element.id >> kindShift);
}

std::uint64_t valueOf(const AXElement& element) {
    return element.id & valueMask;
}

AXError faultCode(WindowFault fault) {
    // A window that has gone is reported as an invalid element; every other fault is reported as
    // cannotComplete.
    return fault == WindowFault::gone ? AXError::invalidUIElement : AXError::cannotComplete;
}

template <class T> AXResult<AXValue> answer(const WindowResult<T>& result) {
    if (!result) {
        return tl::unexpected(faultCode(result.error()));
    }
    // A successful read of any type is wrapped in an AXValue; a fault becomes its AXError.
    return AXValue{*result};
}

AXError outcome(const WindowResult<void>& result) {
    return result ? AXError::success : faultCode(result.error());
}

// The screens in global coordinates, flipped around the primary screen as every frame is.
std::vector<MonitorArea> monitorAreas(const LinuxDisplays& displays) {
    // Every frame and usable frame is flipped against the first screen's maxY. With no screens,
    // the loop does not run and the result is empty.
    const auto screens = displays.screens();
    std::vector<MonitorArea> areas;
    for (const ScreenInfo& screen : screens) {
        const double primaryMaxY = screens.front().frame.maxY();
        areas.push_back(
            {flipScreenRect(screen.frame, primaryMaxY), flipScreenRect(screen.usableFrame, primaryMaxY)});
    }
    return areas;
}

// A compositor channel, if given, replaces the X11 source completely, and the X11 arguments go
// unused.
std::unique_ptr<AccessibleWindows> windowSource(EventLog& log, X11Display display, Executor& mainQueue,
                                                const LinuxDisplays& displays, CompositorWindows* compositor,
                                                ActiveWindowMemo* activeWindow,
                                                HeldWindowRelease releaseHold) {
    if (compositor) {
        return std::make_unique<CompositorAccessibleWindows>(*compositor, mainQueue);
    }
    // The lambdas capture displays by reference and read it at each call, so they follow monitor
    // changes. Because of this, displays must outlive the window source.
    return std::make_unique<X11AccessibleWindows>(
        log, std::move(display),
        X11WindowsContext{.writes = &mainQueue,
                          .primaryOrigin = [&displays] { return displays.primaryOrigin(); },
                          .monitors = [&displays] { return monitorAreas(displays); },
                          .activeWindow = activeWindow,
                          .readsAhead = true,
                          .knownPlacements = activeWindow ? activeWindow->placements() : nullptr,
                          .releaseHold = std::move(releaseHold)});
}

} // namespace

// The notice is logged once, however many times an application without a process id asks for its
// menu bar.
LinuxAccessibility::LinuxAccessibility(EventLog& log, X11Display display, Executor& mainQueue,
                                       const LinuxDisplays& displays, CompositorWindows* compositor,
                                       ActiveWindowMemo* activeWindow, HeldWindowRelease releaseHold)
    : windows_(windowSource(log, std::move(display), mainQueue, displays, compositor, activeWindow,
                            std::move(releaseHold)))
    , unnamedProcessMenus_(log, "Accessibility: the menus of an application whose windows do not name its "
                                "process (_NET_WM_PID) cannot be reached") {}

AXElement LinuxAccessibility::applicationElement(ProcessId pid) {
    // Example: pid 1234 becomes (1 << 56) | 1234. The cast to 32 bits keeps a negative pid from
    // reaching the kind byte.
    return element(Kind::application, static_cast<std::uint32_t>(pid));
}

AXResult<AXValue> LinuxAccessibility::attribute(const AXElement& element, std::string_view name) {
    switch (kindOf(element)) {
    case Kind::application:
        return applicationAttribute(static_cast<ProcessId>(valueOf(element)), name);
    case Kind::window:
        return windowAttribute(valueOf(element), name);
    case Kind::menu:
        return menuAttribute(valueOf(element), name);
    case Kind::none:
        break;
    }
    return tl::unexpected(AXError::invalidUIElement);
}

// Only windows have settable attributes. Applications and menus answer attributeUnsupported, and
// ids of kind none answer invalidUIElement.
AXError LinuxAccessibility::setAttribute(const AXElement& element, std::string_view name,
                                         const AXValue& value) {
    switch (kindOf(element)) {
    case Kind::window:
        return setWindowAttribute(valueOf(element), name, value);
    case Kind::application:
    case Kind::menu:
        return AXError::attributeUnsupported;
    case Kind::none:
        break;
    }
    return AXError::invalidUIElement;
}

AXError LinuxAccessibility::performAction(const AXElement& element, std::string_view action) {
    // Pressing a menu item is the only action; any other action on a known kind answers
    // actionUnsupported.
    if (kindOf(element) == Kind::menu && action == ax::press) {
        return menus_.press(valueOf(element));
    }
    return kindOf(element) == Kind::none ? AXError::invalidUIElement : AXError::actionUnsupported;
}

AXResult<AXValue> LinuxAccessibility::applicationAttribute(ProcessId pid, std::string_view name) {
    if (name == ax::menuBar) {
        // The accessibility bus knows applications by their processes only.
        if (!isProcessId(pid)) {
            unnamedProcessMenus_.tell();
            return tl::unexpected(AXError::noValue);
        }
        // The bar handle returned by the bus is wrapped as a menu element, so that menuAttribute
        // answers later queries on it.
        return menus_.menuBar(pid).map(
            [](AtspiMenus::Handle bar) { return AXValue{element(Kind::menu, bar)}; });
    }
    if (name == ax::focusedWindow) {
        return focusedWindow(pid);
    }
    return tl::unexpected(AXError::attributeUnsupported);
}

AXResult<AXValue> LinuxAccessibility::focusedWindow(ProcessId pid) {
    // Without a window source nothing can be found, so this answers apiDisabled instead of
    // noValue.
    if (!windows_->available()) {
        return tl::unexpected(AXError::apiDisabled);
    }
    // The active window when it is the application's, else the application's topmost one.
    if (const auto active = windows_->activeWindow(); active && active->pid == pid) {
        return AXValue{element(Kind::window, active->window)};
    }
    // The stack is searched from its end, so the last window in the stack's order that belongs to
    // the process is taken.
    const auto stack = windows_->stack();
    const auto topmost = std::find_if(stack.rbegin(), stack.rend(),
                                      [pid](const WindowOwner& owner) { return owner.pid == pid; });
    if (topmost == stack.rend()) {
        return tl::unexpected(AXError::noValue);
    }
    return AXValue{element(Kind::window, topmost->window)};
}

AXResult<AXValue> LinuxAccessibility::windowAttribute(WindowKey window, std::string_view name) {
    if (!windows_->available()) {
        return tl::unexpected(AXError::apiDisabled);
    }
    AccessibleWindows* windows = windows_.get();
    if (name == ax::position) {
        // Position and size each read the frame separately and answer only their own half of it.
        return answer(windows->frame(window).map([](const Rect& frame) { return frame.origin; }));
    }
    if (name == ax::size) {
        return answer(windows->frame(window).map([](const Rect& frame) { return frame.size; }));
    }
    if (name == ax::fullScreen) {
        return answer(windows->fullScreen(window));
    }
    if (name == ax::minimized) {
        return answer(windows->minimized(window));
    }
    if (name == ax::title) {
        return answer(windows->title(window));
    }
    return tl::unexpected(AXError::attributeUnsupported);
}

AXError LinuxAccessibility::setWindowAttribute(WindowKey window, std::string_view name,
                                               const AXValue& value) {
    if (!windows_->available()) {
        return AXError::apiDisabled;
    }
    AccessibleWindows* windows = windows_.get();
    if (name == ax::position) {
        const auto* origin = std::get_if<Point>(&value);
        // Any value type other than Point is refused as illegalArgument before the window is
        // touched.
        return origin ? outcome(windows->move(window, *origin)) : AXError::illegalArgument;
    }
    if (name == ax::size) {
        const auto* size = std::get_if<Size>(&value);
        return size ? outcome(windows->resize(window, *size)) : AXError::illegalArgument;
    }
    // The value is converted before the name is checked. For a name that takes no flag, the result
    // is never used.
    const auto flag = numberAsBool(value);
    if (name == ax::fullScreen) {
        // A value that numberAsBool cannot turn into a flag is refused as illegalArgument.
        return flag ? outcome(windows->setFullScreen(window, *flag)) : AXError::illegalArgument;
    }
    if (name == ax::minimized) {
        return flag ? outcome(windows->setMinimized(window, *flag)) : AXError::illegalArgument;
    }
    return AXError::attributeUnsupported;
}

AXResult<AXValue> LinuxAccessibility::menuAttribute(AtspiMenus::Handle menu, std::string_view name) {
    if (name == ax::children) {
        // Each child handle becomes a menu element, so the children can be queried and pressed in
        // turn.
        return menus_.children(menu).map([](const std::vector<AtspiMenus::Handle>& handles) {
            std::vector<AXElement> children;
            for (const auto handle : handles) {
                children.push_back(element(Kind::menu, handle));
            }
            return AXValue{std::move(children)};
        });
    }
    if (name == ax::title) {
        return menus_.title(menu).map([](std::string text) { return AXValue{std::move(text)}; });
    }
    return tl::unexpected(AXError::attributeUnsupported);
}

} // namespace fw
