#include "platform/linux/wayland/sway/SwayWindows.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fw {

namespace {

using Json = nlohmann::json;

// sway's own workspace for the windows it keeps out of sight (its scratchpad).
constexpr std::string_view scratchpad = "__i3_scratch";

Rect rectOf(const Json& rect, Point origin) {
    return {rect.value("x", 0.0) - origin.x, rect.value("y", 0.0) - origin.y, rect.value("width", 0.0),
            rect.value("height", 0.0)};
}

std::string textOf(const Json& node, const char* key) {
    const auto found = node.find(key);
    return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The id application scopes use: a Wayland client's app_id, an Xwayland window's WM_CLASS class as on X11.
std::string applicationIdOf(const Json& node) {
    if (auto id = textOf(node, "app_id"); !id.empty()) {
        return id;
    }
    const auto properties = node.find("window_properties");
    return properties != node.end() && properties->is_object() ? textOf(*properties, "class") : std::string();
}

bool isWindow(const Json& node) {
    const std::string type = textOf(node, "type");
    return (type == "con" || type == "floating_con") && node.contains("pid");
}

// The frame as the person sees it: sway's rect holds the borders, and the title bar sits above it.
SwayWindows::Found windowOf(const Json& node, Point origin, bool hidden) {
    Rect frame = rectOf(node.value("rect", Json::object()), origin);
    const double title = node.value("deco_rect", Json::object()).value("height", 0.0);
    frame.origin.y -= title;
    frame.size.height += title;
    return {.window = {.id = node.value("id", CompositorWindowId{0}),
                       .pid = node.value("pid", ProcessId{0}),
                       .applicationId = applicationIdOf(node),
                       .title = textOf(node, "name"),
                       .frame = frame,
                       .minimized = hidden,
                       .fullScreen = node.value("fullscreen_mode", 0) != 0},
            .floating = textOf(node, "type") == "floating_con",
            .focused = node.value("focused", false)};
}

void collect(const Json& node, Point origin, bool hidden, std::vector<SwayWindows::Found>& into) {
    hidden = hidden || (textOf(node, "type") == "workspace" && textOf(node, "name") == scratchpad);
    if (isWindow(node)) {
        into.push_back(windowOf(node, origin, hidden));
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const auto& child : node.value(children, Json::array())) {
            collect(child, origin, hidden, into);
        }
    }
}

// sway keeps no stack across workspaces: floating windows lie above tiled ones, the focused one on top.
void stack(std::vector<SwayWindows::Found>& windows) {
    std::stable_partition(windows.begin(), windows.end(), [](const auto& found) { return !found.floating; });
    std::stable_partition(windows.begin(), windows.end(), [](const auto& found) { return !found.focused; });
}

std::vector<Json> activeOutputs(const Json& outputs) {
    std::vector<Json> active;
    for (const auto& output : outputs) {
        if (output.value("active", false)) {
            active.push_back(output);
        }
    }
    // The primary screen first: sway has none, so the one at the layout's origin stands for it.
    std::stable_partition(active.begin(), active.end(), [](const Json& output) {
        const auto rect = output.value("rect", Json::object());
        return rect.value("x", 0) == 0 && rect.value("y", 0) == 0;
    });
    return active;
}

Point originOf(const std::vector<Json>& outputs) {
    if (outputs.empty()) {
        return {};
    }
    const auto rect = outputs.front().value("rect", Json::object());
    return {rect.value("x", 0.0), rect.value("y", 0.0)};
}

// How often a write looks whether sway has carried it out.
constexpr std::chrono::milliseconds settlePause{2};

bool succeeded(const Json& replies) {
    return replies.is_array() && !replies.empty() &&
           std::ranges::all_of(replies, [](const Json& reply) { return reply.value("success", false); });
}

} // namespace

SwayWindows::SwayWindows(EventLog& log, Options options)
    : options_(std::move(options))
    , unanswered_(log,
                  "sway does not answer on its IPC socket, so window actions, application lists, display "
                  "lists and pointer moves answer as unavailable")
    , tiled_(log, "sway lays out the windows it tiles itself: a window action moves or resizes only a "
                  "floating window (sway's floating toggle)")
    , scratchpad_(log, "sway keeps a window in its scratchpad out of sight: a window action moves or resizes "
                       "it only once it is shown (sway's scratchpad show)")
    , noMinimize_(log, "sway has no minimised windows, so a window is not minimised or hidden")
    , noCursor_(log, "sway does not tell where the pointer is, so actions that start from the pointer's "
                     "position answer as unavailable") {
    auto events = SwayEvents::listen(
        options_.socket, R"(["window","workspace"])", options_.answerTimeout,
        [this](const SwayIpc::Received& event) { heard(event); },
        [this](const std::string& why) {
            const std::lock_guard hold(failureLock_);
            eventsFailure_ = why;
        });
    if (!events) {
        eventsFailure_ = events.error();
        unanswered_.tell();
        return;
    }
    events_ = std::move(*events);
}

SwayWindows::~SwayWindows() {
    events_.reset(); // first: its thread reaches the listeners
}

std::string SwayWindows::failure() const {
    const std::lock_guard hold(failureLock_);
    return askFailure_.empty() ? eventsFailure_ : askFailure_;
}

void SwayWindows::noteAsked(std::string failure) {
    const std::lock_guard hold(failureLock_);
    askFailure_ = std::move(failure);
}

std::optional<Json> SwayWindows::ask(SwayIpc::Message type, std::string_view payload) {
    // Called with askLock_ held.
    if (!asking_) {
        auto connected = SwayIpc::connect(options_.socket);
        if (!connected) {
            noteAsked(connected.error());
            unanswered_.tell();
            return std::nullopt;
        }
        asking_.emplace(std::move(*connected));
    }
    auto answer = asking_->ask(type, payload, options_.answerTimeout);
    if (!answer) {
        // A late reply would answer the next question: that connection is done with.
        asking_.reset();
        noteAsked(answer.error());
        unanswered_.tell();
        return std::nullopt;
    }
    noteAsked({});
    return std::move(*answer);
}

Point SwayWindows::origin() {
    // Called with askLock_ held. sway tells no one when outputs move: asked each time.
    const auto outputs = ask(SwayIpc::Message::getOutputs, "");
    return outputs ? originOf(activeOutputs(*outputs)) : Point{};
}

std::optional<SwayWindows::Tree> SwayWindows::tree() {
    std::lock_guard hold(askLock_);
    Tree tree{.windows = {}, .origin = origin()};
    const auto root = ask(SwayIpc::Message::getTree, "");
    if (!root) {
        return std::nullopt;
    }
    collect(*root, tree.origin, false, tree.windows);
    stack(tree.windows);
    return tree;
}

std::vector<CompositorWindow> SwayWindows::windows() {
    std::vector<CompositorWindow> windows;
    for (auto& found : tree().value_or(Tree{}).windows) {
        windows.push_back(std::move(found.window));
    }
    return windows;
}

std::optional<CompositorWindow> SwayWindows::activeWindow() {
    const auto now = tree();
    if (!now) {
        return std::nullopt;
    }
    const auto focused = std::ranges::find_if(now->windows, &Found::focused);
    return focused != now->windows.end() ? std::optional(focused->window) : std::nullopt;
}

WindowResult<SwayWindows::Located> SwayWindows::find(CompositorWindowId id) {
    const auto now = tree();
    if (!now) {
        return tl::unexpected(WindowFault::refused);
    }
    const auto found =
        std::ranges::find_if(now->windows, [id](const Found& window) { return window.window.id == id; });
    if (found == now->windows.end()) {
        return tl::unexpected(WindowFault::gone);
    }
    return Located{*found, now->origin};
}

WindowResult<CompositorWindow> SwayWindows::window(CompositorWindowId id) {
    return find(id).map([](const Located& located) { return located.found.window; });
}

WindowResult<void> SwayWindows::command(CompositorWindowId id, const std::string& text, const Done& done) {
    const auto send = [&] {
        std::lock_guard hold(askLock_);
        const auto replies = ask(SwayIpc::Message::runCommand, fmt::format("[con_id={}] {}", id, text));
        return replies && succeeded(*replies);
    };
    if (!send()) {
        return tl::unexpected(WindowFault::refused);
    }
    if (!done) {
        return {};
    }
    // sway shows a new frame once the client has taken it, a moment later. A client busy with a size of its
    // own meanwhile (GTK, moved to another screen) may commit that one after it and sway keeps it: the
    // command goes once more halfway. A client that keeps a size of its own for good (a terminal's character
    // cells) never matches: what sway did stands after the wait.
    const auto start = std::chrono::steady_clock::now();
    bool again = true;
    while (std::chrono::steady_clock::now() < start + options_.settleTimeout) {
        const auto now = window(id);
        if (!now) {
            return tl::unexpected(now.error());
        }
        if (done(*now)) {
            break;
        }
        if (again && std::chrono::steady_clock::now() >= start + options_.settleTimeout / 2) {
            again = false;
            send();
        }
        std::this_thread::sleep_for(settlePause);
    }
    return {};
}

WindowResult<void> SwayWindows::setFrame(CompositorWindowId id, const Rect& frame) {
    const auto located = find(id);
    if (!located) {
        return tl::unexpected(located.error());
    }
    if (located->found.window.minimized) {
        scratchpad_.tell();
        return tl::unexpected(WindowFault::refused);
    }
    if (!located->found.floating) {
        tiled_.tell();
        return tl::unexpected(WindowFault::refused);
    }
    const Point corner = located->origin;
    // A resize keeps a floating window's centre, so a move places the corner after it; the move before it
    // takes the window to the screen it is meant for first, where a client's size is settled.
    const std::string place =
        fmt::format("move absolute position {} {}", std::lround(frame.origin.x + corner.x),
                    std::lround(frame.origin.y + corner.y));
    return command(id,
                   fmt::format("{}, resize set width {} px height {} px, {}", place,
                               std::lround(frame.size.width), std::lround(frame.size.height), place),
                   [&frame](const CompositorWindow& now) { return now.frame == frame; });
}

WindowResult<void> SwayWindows::setMinimized(CompositorWindowId id, bool minimized) {
    const auto found = find(id);
    if (!found) {
        return tl::unexpected(found.error());
    }
    if (found->found.window.minimized == minimized) {
        return {};
    }
    noMinimize_.tell();
    return tl::unexpected(WindowFault::refused);
}

WindowResult<void> SwayWindows::setFullScreen(CompositorWindowId id, bool fullScreen) {
    const auto before = window(id);
    if (!before) {
        return tl::unexpected(before.error());
    }
    // sway sets the flag and the corner at once, and the size when the client has taken it.
    return command(id, fullScreen ? "fullscreen enable" : "fullscreen disable",
                   [fullScreen, size = before->frame.size](const CompositorWindow& now) {
                       return now.fullScreen == fullScreen && now.frame.size != size;
                   });
}

WindowResult<void> SwayWindows::activate(CompositorWindowId id) {
    return command(id, "focus", {});
}

std::optional<Point> SwayWindows::cursor() {
    noCursor_.tell();
    return std::nullopt;
}

bool SwayWindows::warpCursor(Point to) {
    std::lock_guard hold(askLock_);
    const Point corner = origin();
    const auto replies =
        ask(SwayIpc::Message::runCommand, fmt::format("seat - cursor set {} {}", std::lround(to.x + corner.x),
                                                      std::lround(to.y + corner.y)));
    return replies && succeeded(*replies);
}

std::vector<CompositorScreen> SwayWindows::screens() {
    std::lock_guard hold(askLock_);
    const auto outputs = ask(SwayIpc::Message::getOutputs, "");
    const auto workspaces = outputs ? ask(SwayIpc::Message::getWorkspaces, "") : std::nullopt;
    if (!workspaces) {
        return {};
    }
    const auto active = activeOutputs(*outputs);
    const Point corner = originOf(active);
    std::vector<CompositorScreen> screens;
    for (const auto& output : active) {
        CompositorScreen screen{.name = textOf(output, "name"),
                                .geometry = rectOf(output.value("rect", Json::object()), corner),
                                .primary = screens.empty()};
        screen.usableArea = screen.geometry;
        // A workspace's rect leaves out the bars of its output.
        for (const auto& workspace : *workspaces) {
            if (workspace.value("visible", false) && textOf(workspace, "output") == screen.name) {
                screen.usableArea = rectOf(workspace.value("rect", Json::object()), corner);
            }
        }
        screens.push_back(std::move(screen));
    }
    return screens;
}

void SwayWindows::setFocusListener(FocusListener listener) {
    {
        std::lock_guard hold(listenersLock_);
        focusListener_ = std::move(listener);
        if (!focusListener_) {
            return;
        }
    }
    const auto active = activeWindow();
    std::lock_guard hold(listenersLock_);
    if (focusListener_) {
        active_ = active ? std::optional(active->id) : std::nullopt;
        focusListener_(active);
    }
}

bool SwayWindows::setWindowsListener(WindowsListener listener) {
    std::lock_guard hold(listenersLock_);
    windowsListener_ = std::move(listener);
    return true;
}

void SwayWindows::heard(const SwayIpc::Received& event) {
    if (event.type == SwayIpc::windowEvent) {
        heardOfWindow(event.payload);
    } else if (event.type == SwayIpc::workspaceEvent) {
        heardOfWorkspace(event.payload);
    }
}

void SwayWindows::heardOfWindow(const Json& event) {
    const std::string change = textOf(event, "change");
    const Json container = event.value("container", Json::object());
    const auto id = container.value("id", CompositorWindowId{0});
    std::optional<CompositorWindow> focused;
    if (change == "focus" && isWindow(container)) {
        std::lock_guard asking(askLock_);
        focused = windowOf(container, origin(), false).window;
    }
    std::lock_guard hold(listenersLock_);
    if ((change == "new" || change == "close") && windowsListener_) {
        windowsListener_();
    }
    if (focused) {
        active_ = id;
        tellFocus(focused);
    } else if (change == "close" && active_ == id) {
        // sway tells of the window that takes the focus next, if any.
        active_.reset();
        tellFocus(std::nullopt);
    }
}

void SwayWindows::heardOfWorkspace(const Json& event) {
    // A workspace with a window tells of its focus on its own; one without leaves no window in front.
    const Json current = event.value("current", Json::object());
    const bool empty = current.value("nodes", Json::array()).empty() &&
                       current.value("floating_nodes", Json::array()).empty();
    if (textOf(event, "change") != "focus" || !empty) {
        return;
    }
    std::lock_guard hold(listenersLock_);
    if (active_) {
        active_.reset();
        tellFocus(std::nullopt);
    }
}

void SwayWindows::tellFocus(const std::optional<CompositorWindow>& window) {
    if (focusListener_) {
        focusListener_(window);
    }
}

} // namespace fw
