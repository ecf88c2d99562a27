#include "platform/linux/x11/I3PreviousApplication.h"

#include "platform/linux/wayland/sway/SwayIpc.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <vector>

namespace fw {

namespace {

using Json = nlohmann::json;

constexpr auto answerTimeout = std::chrono::seconds(1);
// Far more windows than a person switches between.
constexpr std::size_t remembered = 64;

struct Window {
    std::int64_t id = 0;
    std::string application; // its WM_CLASS class; empty when it has none
    bool focused = false;
};

// Where the value stands in the list; past its end when it is not there.
template <class List, class Value> std::ptrdiff_t positionIn(const List& list, const Value& value) {
    return std::ranges::find(list, value) - list.begin();
}

std::string textOf(const Json& node, const char* key) {
    const auto found = node.find(key);
    return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The children of a node, those that had the focus last first; any the focus list leaves out follow in
// their order.
std::vector<const Json*> childrenByFocus(const Json& node) {
    std::vector<const Json*> children;
    for (const char* kind : {"nodes", "floating_nodes"}) {
        if (const auto list = node.find(kind); list != node.end() && list->is_array()) {
            for (const Json& child : *list) {
                children.push_back(&child);
            }
        }
    }
    const Json focus = node.value("focus", Json::array());
    std::ranges::stable_sort(
        children, {}, [&](const Json* child) { return positionIn(focus, child->value("id", Json())); });
    return children;
}

void collect(const Json& node, std::vector<Window>& windows) {
    const std::string type = textOf(node, "type");
    if (type == "dockarea" || (type == "workspace" && textOf(node, "name") == "__i3_scratch")) {
        return;
    }
    if (const auto window = node.find("window"); window != node.end() && window->is_number_integer()) {
        windows.push_back({node.value("id", std::int64_t{0}),
                           textOf(node.value("window_properties", Json::object()), "class"),
                           node.value("focused", false)});
        return;
    }
    for (const Json* child : childrenByFocus(node)) {
        collect(*child, windows);
    }
}

} // namespace

I3PreviousApplication::I3PreviousApplication(WindowManagerSource windowManager)
    : windowManager_(std::move(windowManager)) {
    if (const auto path = socket()) {
        follow(*path);
    }
}

I3PreviousApplication::~I3PreviousApplication() = default;

std::optional<std::string> I3PreviousApplication::socket() {
    const auto manager = windowManager_ ? windowManager_() : std::nullopt;
    if (!manager || manager->i3Socket.empty()) {
        return std::nullopt;
    }
    return manager->i3Socket;
}

void I3PreviousApplication::follow(const std::string& socket) {
    if (following_) {
        return;
    }
    events_.reset();   // ended with i3's last run
    following_ = true; // before an end it may hear at once
    auto events = SwayEvents::listen(
        socket, R"(["window"])", answerTimeout,
        [this](const SwayIpc::Received& event) {
            const Json& payload = event.payload;
            if (event.type == SwayIpc::windowEvent && textOf(payload, "change") == "focus") {
                focused(payload.value("container", Json::object()).value("id", std::int64_t{0}));
            }
        },
        [this](const std::string&) { following_ = false; });
    if (events) {
        events_ = std::move(*events);
    } else {
        following_ = false;
    }
}

void I3PreviousApplication::focused(std::int64_t container) {
    const std::lock_guard guard(lock_);
    std::erase(recent_, container);
    recent_.push_front(container);
    if (recent_.size() > remembered) {
        recent_.pop_back();
    }
}

bool I3PreviousApplication::applies() {
    return socket().has_value();
}

std::optional<std::int64_t> I3PreviousApplication::pick(const Json& tree,
                                                        const std::deque<std::int64_t>& recent) {
    std::vector<Window> windows;
    collect(tree, windows);
    // Those focused lately first, latest first; the rest keep the tree's order.
    std::ranges::stable_sort(windows, {},
                             [&](const Window& window) { return positionIn(recent, window.id); });
    const auto focused = std::ranges::find_if(windows, &Window::focused);
    const auto other = std::ranges::find_if(windows, [&](const Window& window) {
        if (focused == windows.end()) {
            return true;
        }
        return !window.focused && (window.application.empty() || window.application != focused->application);
    });
    return other != windows.end() ? std::optional(other->id) : std::nullopt;
}

tl::expected<void, std::string> I3PreviousApplication::focus() {
    const auto path = socket();
    if (!path) {
        return tl::unexpected(std::string("i3 does not name its socket"));
    }
    follow(*path); // again, after i3 restarted
    auto ipc = SwayIpc::connect(*path);
    if (!ipc) {
        return tl::unexpected("i3 does not answer: " + ipc.error());
    }
    const auto tree = ipc->ask(SwayIpc::Message::getTree, {}, answerTimeout);
    if (!tree) {
        return tl::unexpected("i3 does not answer: " + tree.error());
    }
    std::deque<std::int64_t> recent;
    {
        const std::lock_guard guard(lock_);
        recent = recent_;
    }
    const auto window = pick(*tree, recent);
    if (!window) {
        return tl::unexpected(std::string("no other application has a window open"));
    }
    const auto done =
        ipc->ask(SwayIpc::Message::runCommand, fmt::format("[con_id={}] focus", *window), answerTimeout);
    if (!done) {
        return tl::unexpected("i3 does not answer: " + done.error());
    }
    if (!done->is_array() || done->empty() || !done->front().value("success", false)) {
        return tl::unexpected("i3 refused to focus the window: " + done->dump());
    }
    return {};
}

} // namespace fw
