#include "platform/linux/LinuxAccessibility.h"

#include "platform/AXNames.h"

#include <algorithm>

namespace fw {

namespace {

// An element's kind sits in its top byte, its X window, process id or menu handle below.
enum class Kind : std::uint64_t { none = 0, application = 1, window = 2, menu = 3 };
constexpr int kindShift = 56;
constexpr std::uint64_t valueMask = (std::uint64_t{1} << kindShift) - 1;

AXElement element(Kind kind, std::uint64_t value) {
    return {(static_cast<std::uint64_t>(kind) << kindShift) | (value & valueMask)};
}

Kind kindOf(const AXElement& element) {
    return static_cast<Kind>(element.id >> kindShift);
}

std::uint64_t valueOf(const AXElement& element) {
    return element.id & valueMask;
}

AXError faultCode(WindowFault fault) {
    return fault == WindowFault::gone ? AXError::invalidUIElement : AXError::cannotComplete;
}

template <class T> AXResult<AXValue> answer(const WindowResult<T>& result) {
    if (!result) {
        return tl::unexpected(faultCode(result.error()));
    }
    return AXValue{*result};
}

AXError outcome(const WindowResult<void>& result) {
    return result ? AXError::success : faultCode(result.error());
}

} // namespace

AXElement LinuxAccessibility::applicationElement(ProcessId pid) {
    return element(Kind::application, static_cast<std::uint32_t>(pid));
}

AXResult<AXValue> LinuxAccessibility::attribute(const AXElement& element, std::string_view name) {
    switch (kindOf(element)) {
    case Kind::application:
        return applicationAttribute(static_cast<ProcessId>(valueOf(element)), name);
    case Kind::window:
        return windowAttribute(static_cast<xcb_window_t>(valueOf(element)), name);
    case Kind::menu:
        return menuAttribute(valueOf(element), name);
    case Kind::none:
        break;
    }
    return tl::unexpected(AXError::invalidUIElement);
}

AXError LinuxAccessibility::setAttribute(const AXElement& element, std::string_view name,
                                         const AXValue& value) {
    switch (kindOf(element)) {
    case Kind::window:
        return setWindowAttribute(static_cast<xcb_window_t>(valueOf(element)), name, value);
    case Kind::application:
    case Kind::menu:
        return AXError::attributeUnsupported;
    case Kind::none:
        break;
    }
    return AXError::invalidUIElement;
}

AXError LinuxAccessibility::performAction(const AXElement& element, std::string_view action) {
    if (kindOf(element) == Kind::menu && action == ax::press) {
        return menus_.press(valueOf(element));
    }
    return kindOf(element) == Kind::none ? AXError::invalidUIElement : AXError::actionUnsupported;
}

AXResult<AXValue> LinuxAccessibility::applicationAttribute(ProcessId pid, std::string_view name) {
    if (name == ax::menuBar) {
        return menus_.menuBar(pid).map(
            [](AtspiMenus::Handle bar) { return AXValue{element(Kind::menu, bar)}; });
    }
    if (name == ax::focusedWindow) {
        return focusedWindow(pid);
    }
    return tl::unexpected(AXError::attributeUnsupported);
}

AXResult<AXValue> LinuxAccessibility::focusedWindow(ProcessId pid) {
    X11Windows* x11 = windows_.get();
    if (!x11) {
        return tl::unexpected(AXError::apiDisabled);
    }
    // The active window when it is the application's, else the application's topmost one.
    if (const auto active = x11->activeWindow()) {
        if (const auto client = x11->client(*active); client && client->pid == pid) {
            return AXValue{element(Kind::window, *active)};
        }
    }
    const auto stack = x11->clients(true);
    const auto topmost = std::find_if(stack.rbegin(), stack.rend(),
                                      [pid](const ClientWindow& client) { return client.pid == pid; });
    if (topmost == stack.rend()) {
        return tl::unexpected(AXError::noValue);
    }
    return AXValue{element(Kind::window, topmost->window)};
}

AXResult<AXValue> LinuxAccessibility::windowAttribute(xcb_window_t window, std::string_view name) {
    X11Windows* x11 = windows_.get();
    if (!x11) {
        return tl::unexpected(AXError::apiDisabled);
    }
    if (name == ax::position) {
        return answer(x11->frame(window).map([](const Rect& frame) { return frame.origin; }));
    }
    if (name == ax::size) {
        return answer(x11->frame(window).map([](const Rect& frame) { return frame.size; }));
    }
    if (name == ax::fullScreen) {
        return answer(x11->fullScreen(window));
    }
    if (name == ax::minimized) {
        return answer(x11->minimized(window));
    }
    if (name == ax::title) {
        return answer(x11->title(window));
    }
    return tl::unexpected(AXError::attributeUnsupported);
}

AXError LinuxAccessibility::setWindowAttribute(xcb_window_t window, std::string_view name,
                                               const AXValue& value) {
    X11Windows* x11 = windows_.get();
    if (!x11) {
        return AXError::apiDisabled;
    }
    if (name == ax::position) {
        const auto* origin = std::get_if<Point>(&value);
        return origin ? outcome(x11->move(window, *origin)) : AXError::illegalArgument;
    }
    if (name == ax::size) {
        const auto* size = std::get_if<Size>(&value);
        return size ? outcome(x11->resize(window, *size)) : AXError::illegalArgument;
    }
    const auto flag = numberAsBool(value);
    if (name == ax::fullScreen) {
        return flag ? outcome(x11->setFullScreen(window, *flag)) : AXError::illegalArgument;
    }
    if (name == ax::minimized) {
        if (!flag) {
            return AXError::illegalArgument;
        }
        return outcome(*flag ? x11->minimize(window) : x11->activate(window));
    }
    return AXError::attributeUnsupported;
}

AXResult<AXValue> LinuxAccessibility::menuAttribute(AtspiMenus::Handle menu, std::string_view name) {
    if (name == ax::children) {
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
