/*
 * Builds test scenes on the fake services. Applications go into the workspace and get an
 * accessibility element. Windows and menus become elements that carry the attributes the engines
 * read. focus() updates both the frontmost application and that application's focused-window
 * attribute. The accessibility work goes through test-side methods, which journal nothing, and
 * windowOwners_ records which process owns each window for focus().
 */
#include "platform/fake/FakeDesktop.h"

#include "platform/AXNames.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

FakeDesktop::FakeDesktop() = default;

ProcessId FakeDesktop::addApplication(FakeApplicationSpec spec) {
    // An explicit pid also moves the counter past it: adding pid 150 and then an unspecified one
    // gives 151.
    const ProcessId pid = spec.pid.value_or(nextPid_);
    nextPid_ = std::max(nextPid_, pid + 1);
    workspace_.add({pid, spec.bundleId, spec.name});
    const AXElement app = accessibility_.applicationOf(pid);
    // Defined without a value, so reading the focused window answers noValue until focus() sets
    // one.
    accessibility_.define(app, ax::focusedWindow, std::nullopt);
    if (spec.enhancedUserInterface) {
        accessibility_.define(app, ax::enhancedUserInterface, *spec.enhancedUserInterface);
    }
    return pid;
}

AXElement FakeDesktop::addWindow(ProcessId pid, const FakeWindowSpec& spec) {
    // Window labels count from 1 across all applications.
    const AXElement window = accessibility_.addElement(fmt::format("win{}", ++windowCount_));
    accessibility_.define(window, ax::position, spec.frame.origin, spec.positionSettable);
    accessibility_.define(window, ax::size, spec.frame.size, spec.sizeSettable);
    accessibility_.define(window, ax::fullScreen, spec.fullScreen);
    accessibility_.define(window, ax::minimized, spec.minimized);
    // Later size writes are clamped into these limits, but the initial frame is stored exactly as
    // given.
    accessibility_.setSizeLimits(window, spec.minimumSize, spec.maximumSize);
    windowOwners_[window] = pid;
    return window;
}

void FakeDesktop::focus(const AXElement& window) {
    // at() throws for a window that addWindow did not make.
    const ProcessId pid = windowOwners_.at(window);
    workspace_.setFrontmost(pid);
    accessibility_.define(accessibility_.applicationOf(pid), ax::focusedWindow, window);
}

void FakeDesktop::clearFocusedWindow(ProcessId pid) {
    accessibility_.define(accessibility_.applicationOf(pid), ax::focusedWindow, std::nullopt);
}

std::optional<Rect> FakeDesktop::frame(const AXElement& window) const {
    const auto position = accessibility_.value(window, ax::position);
    const auto size = accessibility_.value(window, ax::size);
    // Answers nothing when either attribute is missing, has no value or holds another kind, as
    // after the window is removed.
    if (!position || !size || !std::holds_alternative<Point>(*position) ||
        !std::holds_alternative<Size>(*size)) {
        return std::nullopt;
    }
    return Rect(std::get<Point>(*position), std::get<Size>(*size));
}

void FakeDesktop::setMenuBar(ProcessId pid, const std::vector<FakeMenuItem>& items) {
    // Each call makes a fresh menu-bar element and points the application at it; earlier menu bars
    // stay in the table.
    const AXElement menuBar = accessibility_.addElement(fmt::format("menubar{}", pid));
    accessibility_.define(menuBar, ax::children, addMenuItems(items, ""));
    accessibility_.define(accessibility_.applicationOf(pid), ax::menuBar, menuBar);
}

// Each item with items of its own gets one child, its submenu, whose children are those items: the shape in
// which menu bars present themselves.
std::vector<AXElement> FakeDesktop::addMenuItems(const std::vector<FakeMenuItem>& items,
                                                 const std::string& path) {
    std::vector<AXElement> elements;
    for (const auto& item : items) {
        // Paths join titles with "/", so "File" followed by "Export…" becomes "File/Export…".
        const std::string itemPath = path.empty() ? item.title : path + "/" + item.title;
        const AXElement element = accessibility_.addElement("menu:" + itemPath);
        accessibility_.define(element, ax::title, item.title);
        accessibility_.defineAction(element, ax::press, item.pressResult);
        std::vector<AXElement> children;
        if (!item.items.empty()) {
            const AXElement submenu = accessibility_.addElement("submenu:" + itemPath);
            accessibility_.define(submenu, ax::children, addMenuItems(item.items, itemPath));
            children.push_back(submenu);
        }
        // A leaf item still gets an empty children list, so reading its children answers an empty
        // list rather than an error.
        accessibility_.define(element, ax::children, children);
        elements.push_back(element);
    }
    return elements;
}

} // namespace fw
