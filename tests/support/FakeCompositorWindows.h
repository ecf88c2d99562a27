#pragma once

#include "platform/linux/wayland/CompositorWindows.h"

#include <algorithm>
#include <mutex>

namespace fw {

// A compositor's window channel in memory: windows from the bottom of the stack to the top, screens, a
// cursor; a test sets them, pushes focus changes, and can make the compositor stop answering.
class FakeCompositorWindows final : public CompositorWindows {
public:
    std::vector<CompositorWindow> stack;
    std::optional<CompositorWindowId> active;
    std::vector<CompositorScreen> screenList;
    Point cursorAt;
    bool answering = true;
    bool tellsOfWindows = true;
    int calls = 0; // round trips asked for

    std::vector<CompositorWindow> windows() override {
        ++calls;
        return answering ? stack : std::vector<CompositorWindow>{};
    }
    std::optional<CompositorWindow> activeWindow() override {
        ++calls;
        const auto found = active && answering ? find(*active) : nullptr;
        return found ? std::optional(*found) : std::nullopt;
    }
    WindowResult<CompositorWindow> window(CompositorWindowId id) override {
        return change(id, [](CompositorWindow&) {});
    }
    WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) override {
        return done(change(id, [&](CompositorWindow& w) { w.frame = frame; }));
    }
    WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) override {
        return done(change(id, [&](CompositorWindow& w) { w.minimized = minimized; }));
    }
    WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) override {
        return done(change(id, [&](CompositorWindow& w) { w.fullScreen = fullScreen; }));
    }
    WindowResult<void> activate(CompositorWindowId id) override {
        return done(change(id, [&](CompositorWindow& w) {
            w.minimized = false;
            active = w.id;
        }));
    }
    std::optional<Point> cursor() override {
        ++calls;
        return answering ? std::optional(cursorAt) : std::nullopt;
    }
    bool warpCursor(Point to) override {
        ++calls;
        if (answering) {
            cursorAt = to;
        }
        return answering;
    }
    std::vector<CompositorScreen> screens() override {
        ++calls;
        return answering ? screenList : std::vector<CompositorScreen>{};
    }
    void setFocusListener(FocusListener listener) override {
        std::lock_guard hold(lock_);
        listener_ = std::move(listener);
        if (listener_) {
            const auto found = active ? find(*active) : nullptr;
            listener_(found ? std::optional(*found) : std::nullopt);
        }
    }

    bool setWindowsListener(WindowsListener listener) override {
        std::lock_guard hold(lock_);
        windowsListener_ = tellsOfWindows ? std::move(listener) : WindowsListener{};
        return tellsOfWindows;
    }

    // As the compositor would after windows came or went.
    void pushWindows() {
        std::lock_guard hold(lock_);
        if (windowsListener_) {
            windowsListener_();
        }
    }

    // As the compositor would when the user activates a window (nothing: none is active).
    void pushFocus(std::optional<CompositorWindowId> id) {
        active = id;
        std::lock_guard hold(lock_);
        if (listener_) {
            const auto found = id ? find(*id) : nullptr;
            listener_(found ? std::optional(*found) : std::nullopt);
        }
    }

private:
    CompositorWindow* find(CompositorWindowId id) {
        const auto found = std::ranges::find(stack, id, &CompositorWindow::id);
        return found == stack.end() ? nullptr : &*found;
    }
    WindowResult<CompositorWindow> change(CompositorWindowId id, const auto& edit) {
        ++calls;
        if (!answering) {
            return tl::unexpected(WindowFault::refused);
        }
        CompositorWindow* window = find(id);
        if (!window) {
            return tl::unexpected(WindowFault::gone);
        }
        edit(*window);
        return *window;
    }
    static WindowResult<void> done(const WindowResult<CompositorWindow>& result) {
        return result.map([](const CompositorWindow&) {});
    }

    std::mutex lock_; // guards the listeners
    FocusListener listener_;
    WindowsListener windowsListener_;
};

} // namespace fw
