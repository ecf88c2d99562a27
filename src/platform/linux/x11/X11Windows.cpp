#include "platform/linux/x11/X11Windows.h"

#include "platform/linux/x11/ActiveWindowMemo.h"
#include "platform/linux/x11/ClientApplicationId.h"
#include "platform/linux/x11/ClientProcesses.h"
#include "platform/linux/x11/RandrMonitors.h"
#include "platform/linux/x11/SizeHints.h"
#include "platform/linux/x11/X11WindowManager.h"

#include <algorithm>
#include <cmath>
#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb_icccm.h>

namespace fw {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Once the window has taken a size that was not foreseen, a pause this long without a further change ends
// the wait for the window manager.
constexpr auto quietTime = 30ms;

constexpr std::uint32_t sourceTool = 2; // requests come from a tool acting for the user
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t gravityNorthWest = 1, gravityStatic = 10;
constexpr std::uint32_t moveResizeX = 1 << 8, moveResizeY = 1 << 9, moveResizeWidth = 1 << 10,
                        moveResizeHeight = 1 << 11, moveResizeSource = sourceTool << 12;
constexpr std::uint32_t stateRemove = 0, stateAdd = 1;
constexpr std::uint32_t maxWindowTypes = 16;

std::int32_t whole(double value) {
    return static_cast<std::int32_t>(std::lround(value));
}

std::uint32_t wholeLength(double value) {
    return static_cast<std::uint32_t>(std::max<std::int32_t>(1, whole(value)));
}

std::uint32_t bits(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

// Along one axis, where a window that takes more length than asked starts: pushed back just enough to end no
// further out than the usable area it was sent to, or than it was asked to end, whichever is further.
double keptStart(double start, double asked, double taken, double areaStart, double areaEnd) {
    if (taken <= asked) {
        return start;
    }
    const double limit = std::max(areaEnd, start + asked);
    return std::max(std::min(start, limit - taken), std::min(areaStart, start));
}

// Where a window sent to the frame asked starts when it takes a larger size (its minimum is larger than a
// half screen, say): on the monitor that holds most of the frame asked, rather than over its edge onto the
// next one or under a dock.
Point keptOnMonitor(const Rect& asked, Size taken, const std::vector<Rect>& areas) {
    const auto home = largestOverlap(areas, asked);
    if (!home || overlapArea(areas[*home], asked) <= 0) {
        return asked.origin;
    }
    const Rect& area = areas[*home];
    return {keptStart(asked.minX(), asked.width(), taken.width, area.minX(), area.maxX()),
            keptStart(asked.minY(), asked.height(), taken.height, area.minY(), area.maxY())};
}

std::vector<Rect> usableAreas(const std::vector<MonitorArea>& monitors) {
    std::vector<Rect> areas;
    for (const MonitorArea& monitor : monitors) {
        areas.push_back(monitor.usable);
    }
    return areas;
}

// The largest client area that a window with that frame around that client fits, decorations and all, into
// the usable area holding most of the frame; the client itself where the frame lies on none.
Size clientRoom(const Rect& frame, Size client, const std::vector<Rect>& areas) {
    const auto home = largestOverlap(areas, frame);
    if (!home || overlapArea(areas[*home], frame) <= 0) {
        return client;
    }
    return {areas[*home].width() - (frame.width() - client.width),
            areas[*home].height() - (frame.height() - client.height)};
}

} // namespace

X11Windows::X11Windows(XcbConnection& connection, X11WindowsContext context)
    : connection_(connection)
    , context_(std::move(context)) {
    if (context_.readsAhead && context_.activeWindow) {
        context_.activeWindow->readAheadWith(self_);
    }
}

X11Windows::~X11Windows() {
    flushWrites();
    forgetPlacements();
    if (clock_ != XCB_NONE) {
        xcb_destroy_window(connection_.get(), clock_);
    }
    connection_.flush();
}

std::vector<ClientWindow> X11Windows::clients(bool stackingOrder) {
    drainEvents();
    const auto list = readProperty(
        connection_.get(), connection_.root(),
        connection_[stackingOrder ? Atom::netClientListStacking : Atom::netClientList], XCB_ATOM_WINDOW);
    return describe(propertyValues32(list.get(), XCB_ATOM_WINDOW).value_or(std::vector<std::uint32_t>{}));
}

std::optional<ClientWindow> X11Windows::client(xcb_window_t window) {
    drainEvents();
    return onlyOne(describe({window}));
}

std::optional<ClientWindow> X11Windows::onlyOne(std::vector<ClientWindow> described) {
    return described.empty() ? std::nullopt : std::optional(std::move(described.front()));
}

X11Windows::Description X11Windows::askDescription(xcb_window_t window) {
    xcb_connection_t* c = connection_.get();
    return {xcb_get_geometry(c, window),
            xcb_get_property_unchecked(c, 0, window, connection_[Atom::netWmPid], XCB_ATOM_CARDINAL, 0, 1),
            xcb_icccm_get_wm_class_unchecked(c, window),
            xcb_get_property_unchecked(c, 0, window, connection_[Atom::netWmWindowType], XCB_ATOM_ATOM, 0,
                                       maxWindowTypes)};
}

std::optional<ClientWindow> X11Windows::description(xcb_window_t window, const Description& asked) {
    xcb_connection_t* c = connection_.get();
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, asked.alive, &error)};
    XcbReply<xcb_generic_error_t> failed{error};
    XcbReply<xcb_get_property_reply_t> pid{xcb_get_property_reply(c, asked.pid, nullptr)};
    const XcbReply<xcb_get_property_reply_t> types{xcb_get_property_reply(c, asked.types, nullptr)};
    xcb_icccm_get_wm_class_reply_t names{};
    const bool named = xcb_icccm_get_wm_class_reply(c, asked.names, &names, nullptr) != 0;
    const auto number = cardinal(pid.get());
    // A number no process can have (a client's garbage) counts as none.
    const ProcessId application = number && isProcessId(*number)
                                      ? static_cast<ProcessId>(*number)
                                      : clientApplicationId(window, xcb_get_setup(c)->resource_id_mask);
    ClientWindow entry{window, application, named && names.class_name ? names.class_name : "",
                       isPartOfDesktop(types.get())};
    if (named) {
        xcb_icccm_get_wm_class_reply_wipe(&names);
    }
    return geometry ? std::optional(std::move(entry)) : std::nullopt;
}

// A window names its types most specific first; the desktop's own kinds are told by any of them.
bool X11Windows::isPartOfDesktop(const xcb_get_property_reply_t* types) const {
    const auto listed = propertyValues32(types, XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    return std::ranges::any_of(listed, [this](std::uint32_t type) {
        return type == connection_[Atom::netWmWindowTypeDesktop] ||
               type == connection_[Atom::netWmWindowTypeDock];
    });
}

std::vector<ClientWindow> X11Windows::describe(const std::vector<xcb_window_t>& windows) {
    std::vector<Description> asked;
    for (const xcb_window_t window : windows) {
        asked.push_back(askDescription(window));
    }
    return describe(windows, asked);
}

std::vector<ClientWindow> X11Windows::describe(const std::vector<xcb_window_t>& windows,
                                               const std::vector<Description>& asked) {
    std::vector<ClientWindow> described;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (auto entry = description(windows[i], asked[i])) {
            described.push_back(std::move(*entry));
        }
    }
    findProcesses(described);
    return described;
}

// Asked only for the windows that need it, in a round trip of their own: most clients name their process.
void X11Windows::findProcesses(std::vector<ClientWindow>& clients) {
    std::vector<xcb_window_t> unnamed;
    for (const ClientWindow& client : clients) {
        if (!isProcessId(client.pid)) {
            unnamed.push_back(client.window);
        }
    }
    if (unnamed.empty()) {
        return;
    }
    const auto processes = clientProcesses(connection_.get(), unnamed);
    auto next = processes.begin();
    for (ClientWindow& client : clients) {
        if (!isProcessId(client.pid)) {
            client.pid = next->value_or(client.pid);
            ++next;
        }
    }
}

std::optional<xcb_window_t> X11Windows::activeWindow() {
    drainEvents();
    const auto reply = readProperty(connection_.get(), connection_.root(), connection_[Atom::netActiveWindow],
                                    XCB_ATOM_WINDOW, 1);
    const auto window = windowProperty(reply.get());
    if (!window || *window == XCB_NONE) {
        return std::nullopt;
    }
    return window;
}

std::optional<ClientWindow> X11Windows::activeClient() {
    const auto read = [this] { return readActiveClient(); };
    return context_.activeWindow ? context_.activeWindow->read(read) : read();
}

// The window active at the last read most likely still is: its owner is asked for along with which window
// is active, so that the usual press costs one round trip, and a change of window two.
std::optional<ClientWindow> X11Windows::readActiveClient() {
    drainEvents();
    xcb_connection_t* c = connection_.get();
    const auto activeCookie =
        xcb_get_property(c, 0, connection_.root(), connection_[Atom::netActiveWindow], XCB_ATOM_WINDOW, 0, 1);
    const xcb_window_t guess = lastActive_;
    const auto guessed = guess != XCB_NONE ? std::optional(askDescription(guess)) : std::nullopt;
    const XcbReply<xcb_get_property_reply_t> reply{xcb_get_property_reply(c, activeCookie, nullptr)};
    lastActive_ = windowProperty(reply.get()).value_or(XCB_NONE);
    if (guessed && lastActive_ == guess) {
        return onlyOne(describe({guess}, {*guessed}));
    }
    if (guessed) {
        for (const unsigned int sequence : {guessed->alive.sequence, guessed->pid.sequence,
                                            guessed->names.sequence, guessed->types.sequence}) {
            xcb_discard_reply(c, sequence);
        }
    }
    return lastActive_ != XCB_NONE ? client(lastActive_) : std::nullopt;
}

WindowResult<X11Windows::Placement> X11Windows::placement(xcb_window_t window) {
    flush(window);
    // A wait for the window manager reads the window here, after events the known placements may not have
    // read yet.
    const auto awaited = outcomes_.find(window);
    const bool readHere = awaited != outcomes_.end() && Clock::now() < awaited->second.deadline;
    awaitOutcome(window);
    if (const auto seen = seen_.find(window); seen != seen_.end()) {
        return seen->second;
    }
    std::optional<Placement> known;
    if (!readHere && !(ahead_ && ahead_->window == window)) {
        known = knownPlacement(window);
    }
    auto now = known                                ? WindowResult<Placement>(*known)
               : ahead_ && ahead_->window == window ? placementFrom(*std::exchange(ahead_, std::nullopt))
                                                    : readPlacement(window);
    if (!now || !context_.writes) {
        return now;
    }
    seen_[window] = *now;
    if (!std::exchange(forgetPosted_, true)) {
        onWritesQueue(&X11Windows::forgetPlacements);
    }
    return now;
}

std::optional<X11Windows::Placement> X11Windows::knownPlacement(xcb_window_t window) {
    auto known = context_.knownPlacements ? context_.knownPlacements->placement(window) : std::nullopt;
    if (known) {
        const Point origin = globalOrigin();
        known->client = Rect(known->client.minX() - origin.x, known->client.minY() - origin.y,
                             known->client.width(), known->client.height());
    }
    return known;
}

void X11Windows::onWritesQueue(void (X11Windows::*work)()) {
    context_.writes->postAfterCurrent([self = std::weak_ptr<X11Windows*>(self_), work] {
        if (const auto windows = self.lock()) {
            ((*windows)->*work)();
        }
    });
}

void X11Windows::forgetPlacements() {
    seen_.clear();
    forgetPosted_ = false;
    if (ahead_) {
        forgetPlacement(ahead_->window);
    }
}

void X11Windows::forgetPlacement(xcb_window_t window) {
    seen_.erase(window);
    if (ahead_ && ahead_->window == window) {
        for (const unsigned int sequence :
             {ahead_->geometry.sequence, ahead_->onRoot.sequence, ahead_->decoration.sequence,
              ahead_->shadow.sequence, ahead_->states.sequence, ahead_->supported.sequence,
              ahead_->hints.sequence, ahead_->floating.sequence, ahead_->windowManager.sequence,
              ahead_->tree.sequence}) {
            xcb_discard_reply(connection_.get(), sequence);
        }
        ahead_.reset();
    }
}

void X11Windows::readAhead(xcb_window_t window) {
    if (!context_.writes || ahead_ || seen_.contains(window) || batches_.contains(window)) {
        return;
    }
    // An outcome still awaited would make the read wait; one whose time is up ends at once.
    if (const auto awaited = outcomes_.find(window); awaited != outcomes_.end()) {
        if (Clock::now() < awaited->second.deadline) {
            return;
        }
        awaitOutcome(window);
    }
    if (const auto known = knownPlacement(window)) {
        seen_[window] = *known;
    } else {
        drainEvents();
        ahead_ = askPlacement(window);
        connection_.flush();
    }
    if (!std::exchange(forgetPosted_, true)) {
        onWritesQueue(&X11Windows::forgetPlacements);
    }
}

WindowResult<X11Windows::Placement> X11Windows::readPlacement(xcb_window_t window) {
    drainEvents();
    return placementFrom(askPlacement(window));
}

X11Windows::PlacementAsked X11Windows::askPlacement(xcb_window_t window) {
    xcb_connection_t* c = connection_.get();
    const auto property = [&](Atom name, xcb_atom_t type, std::uint32_t length) {
        return xcb_get_property_unchecked(c, 0, window, connection_[name], type, 0, length);
    };
    return {.window = window,
            .geometry = xcb_get_geometry(c, window),
            .onRoot = xcb_translate_coordinates(c, window, connection_.root(), 0, 0),
            .decoration = property(Atom::netFrameExtents, XCB_ATOM_CARDINAL, 4),
            .shadow = property(Atom::gtkFrameExtents, XCB_ATOM_CARDINAL, 4),
            .states = property(Atom::netWmState, XCB_ATOM_ATOM, 1 << 16),
            .supported = supportedRequest(),
            .hints = xcb_icccm_get_wm_normal_hints_unchecked(c, window),
            .floating = property(Atom::i3FloatingWindow, XCB_ATOM_CARDINAL, 1),
            .windowManager = xcb_get_property_unchecked(
                c, 0, connection_.root(), connection_[Atom::netSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1),
            .tree = xcb_query_tree_unchecked(c, window)};
}

WindowResult<X11Windows::Placement> X11Windows::placementFrom(const PlacementAsked& asked) {
    xcb_connection_t* c = connection_.get();
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, asked.geometry, &error)};
    XcbReply<xcb_generic_error_t> geometryError{error};
    error = nullptr;
    XcbReply<xcb_translate_coordinates_reply_t> onRoot{
        xcb_translate_coordinates_reply(c, asked.onRoot, &error)};
    XcbReply<xcb_generic_error_t> rootError{error};
    XcbReply<xcb_get_property_reply_t> decoration{xcb_get_property_reply(c, asked.decoration, nullptr)};
    XcbReply<xcb_get_property_reply_t> shadow{xcb_get_property_reply(c, asked.shadow, nullptr)};
    const XcbReply<xcb_get_property_reply_t> states{xcb_get_property_reply(c, asked.states, nullptr)};
    const XcbReply<xcb_get_property_reply_t> supported{xcb_get_property_reply(c, asked.supported, nullptr)};
    xcb_size_hints_t hints{};
    const bool hinted = xcb_icccm_get_wm_normal_hints_reply(c, asked.hints, &hints, nullptr) != 0;
    const XcbReply<xcb_get_property_reply_t> floating{xcb_get_property_reply(c, asked.floating, nullptr)};
    const XcbReply<xcb_get_property_reply_t> windowManager{
        xcb_get_property_reply(c, asked.windowManager, nullptr)};
    error = nullptr;
    const XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, asked.tree, &error)};
    XcbReply<xcb_generic_error_t> treeError{error};
    if (!geometry || !onRoot) {
        return tl::unexpected(WindowFault::gone);
    }
    const auto edges = [](const xcb_get_property_reply_t* reply) -> std::optional<Edges> {
        const auto values = propertyValues32(reply, XCB_ATOM_CARDINAL);
        if (!values || values->size() < 4) {
            return std::nullopt;
        }
        return Edges{double((*values)[0]), double((*values)[1]), double((*values)[2]), double((*values)[3])};
    };
    const auto list = propertyValues32(states.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    const auto holds = [&](Atom state) { return std::ranges::count(list, connection_[state]) > 0; };
    const Rect onRootClient(onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height);
    const auto announced = edges(decoration.get());
    const auto measured = announced || !tree ? std::nullopt : measuredDecoration(tree->parent, onRootClient);
    const Point origin = globalOrigin();
    return Placement{
        Rect(onRootClient.minX() - origin.x, onRootClient.minY() - origin.y, onRootClient.width(),
             onRootClient.height()),
        announced.value_or(measured.value_or(Edges{})),
        edges(shadow.get()).value_or(Edges{}),
        Standing{.fullScreen = holds(Atom::netWmStateFullscreen),
                 .maximized = holds(Atom::netWmStateMaximizedVert) || holds(Atom::netWmStateMaximizedHorz),
                 .managed = lists(supported.get(), Atom::netMoveresizeWindow),
                 .laidOut = !propertyValues32(floating.get(), XCB_ATOM_CARDINAL).has_value() &&
                            tilingWindowManager(windowManager.get()),
                 .hints = hinted ? SizeHints::from(hints) : SizeHints{}},
        measured.has_value(),
        double(geometry->border_width)};
}

// A window manager that announces no extents may still have reparented the client into a frame of its
// own, and nest it deeper still: the frame is the outermost window that holds the client, as a person sees
// it. One round trip for each level.
std::optional<X11Windows::Edges> X11Windows::measuredDecoration(xcb_window_t parent,
                                                                const Rect& clientOnRoot) {
    constexpr int deepestFrame = 8;
    xcb_connection_t* c = connection_.get();
    xcb_window_t frame = parent;
    for (int level = 0; level < deepestFrame && frame != connection_.root() && frame != XCB_NONE; ++level) {
        const auto geometryCookie = xcb_get_geometry(c, frame);
        const auto treeCookie = xcb_query_tree(c, frame);
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c, geometryCookie, &error)};
        XcbReply<xcb_generic_error_t> geometryError{error};
        error = nullptr;
        const XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, treeCookie, &error)};
        XcbReply<xcb_generic_error_t> treeError{error};
        if (!geometry || !tree) {
            return std::nullopt;
        }
        if (tree->parent != connection_.root()) {
            frame = tree->parent;
            continue;
        }
        // Directly below the root, its position is in root coordinates, and its own border is seen too.
        const double border = geometry->border_width;
        const Rect outer(geometry->x, geometry->y, geometry->width + 2 * border,
                         geometry->height + 2 * border);
        return Edges{.left = std::max(0.0, clientOnRoot.minX() - outer.minX()),
                     .right = std::max(0.0, outer.maxX() - clientOnRoot.maxX()),
                     .top = std::max(0.0, clientOnRoot.minY() - outer.minY()),
                     .bottom = std::max(0.0, outer.maxY() - clientOnRoot.maxY())};
    }
    return std::nullopt;
}

bool X11Windows::tilingWindowManager(const xcb_get_property_reply_t* check) {
    // A window manager that has ended leaves its check window named on the root, and that window is gone.
    const xcb_window_t window = windowProperty(check).value_or(XCB_NONE);
    if (!checkedManager_ || checkedManager_->first != window) {
        checkedManager_.emplace(window,
                                X11WindowManager{.name = checkWindowName(connection_, window)}.isI3());
    }
    return checkedManager_->second;
}

bool X11Windows::iconifies() {
    const auto check = readProperty(connection_.get(), connection_.root(),
                                    connection_[Atom::netSupportingWmCheck], XCB_ATOM_WINDOW, 1);
    return !tilingWindowManager(check.get());
}

WindowResult<Rect> X11Windows::frame(xcb_window_t window) {
    return placement(window).map(&Placement::frame);
}

WindowResult<void> X11Windows::move(xcb_window_t window, Point origin) {
    return write(window, [&](Batch& pending) { pending.origin = origin; });
}

WindowResult<void> X11Windows::resize(xcb_window_t window, Size size) {
    return write(window, [&](Batch& pending) { pending.size = size; });
}

WindowResult<void> X11Windows::write(xcb_window_t window, const std::function<void(Batch&)>& change) {
    const auto pending = batch(window);
    if (!pending) {
        return tl::unexpected(pending.error());
    }
    change(**pending);
    if (!context_.writes) {
        // Nowhere to gather more: this write goes out at once, and is carried out when this returns.
        flush(window);
        awaitOutcome(window);
    }
    return {};
}

WindowResult<X11Windows::Batch*> X11Windows::batch(xcb_window_t window) {
    if (const auto found = batches_.find(window); found != batches_.end()) {
        return &found->second;
    }
    const auto now = placement(window);
    if (!now) {
        return tl::unexpected(now.error());
    }
    if (now->standing.laidOut) {
        if (context_.laidOut) {
            context_.laidOut();
        }
        return tl::unexpected(WindowFault::refused);
    }
    Batch* started = &batches_.emplace(window, Batch{*now, std::nullopt, std::nullopt}).first->second;
    if (context_.writes) {
        onWritesQueue(&X11Windows::flushWrites);
    }
    return started;
}

void X11Windows::flushWrites() {
    while (!batches_.empty()) {
        flush(batches_.begin()->first);
    }
}

void X11Windows::flush(xcb_window_t window) {
    const auto found = batches_.find(window);
    if (found == batches_.end()) {
        return;
    }
    Batch pending = found->second;
    batches_.erase(found);
    // Once let go, the window may come back to a frame it had before, from which the batch then starts.
    if (context_.releaseHold && context_.releaseHold(window)) {
        if (auto now = readPlacement(window)) {
            pending.from = *now;
        }
    }
    if (pending.from.standing.fullScreen) {
        if (const auto monitor = filledMonitor(pending, true)) {
            carryFullScreen(window, pending, *monitor);
            return;
        }
    } else if (pending.from.standing.maximized) {
        if (const auto monitor = filledMonitor(pending, false)) {
            carryMaximized(window, pending, *monitor);
            return;
        }
    }
    const auto resizes = [&] { return pending.size && *pending.size != pending.from.frame().size; };
    if (resizes() && pending.from.standing.fullScreen) {
        releaseFullScreen(window, pending);
    }
    // Nor does it take another place, where the window manager holds it there: muffin keeps a window it has
    // tiled to half the screen (maximised vertically) from moving across.
    const auto moves = [&] {
        const Point now = pending.from.frame().origin;
        return pending.origin &&
               (whole(pending.origin->x) != whole(now.x) || whole(pending.origin->y) != whole(now.y));
    };
    // A window can be maximised under full screen: the standing is the one it came back with.
    if ((resizes() || moves()) && pending.from.standing.maximized) {
        releaseMaximized(window, pending);
    }
    send(window, pending);
}

std::optional<MonitorArea> X11Windows::filledMonitor(const Batch& pending, bool wholeMonitor) {
    const Rect before = pending.from.frame();
    const Rect wanted(pending.origin.value_or(before.origin), pending.size.value_or(before.size));
    const auto same = [](const Rect& a, const Rect& b) {
        return whole(a.minX()) == whole(b.minX()) && whole(a.minY()) == whole(b.minY()) &&
               whole(a.width()) == whole(b.width()) && whole(a.height()) == whole(b.height());
    };
    for (const MonitorArea& monitor : monitors()) {
        const bool fills = same(wanted, monitor.usable) || (wholeMonitor && same(wanted, monitor.frame));
        if (fills && !same(before, monitor.frame) && !same(before, monitor.usable)) {
            return monitor;
        }
    }
    return std::nullopt;
}

void X11Windows::carryFullScreen(xcb_window_t window, Batch pending, const MonitorArea& to) {
    releaseFullScreen(window, pending);
    if (pending.from.standing.fullScreen) {
        return;
    }
    sendWindowed(window, pending, to);
    setFullScreen(window, true);
}

void X11Windows::carryMaximized(xcb_window_t window, Batch pending, const MonitorArea& to) {
    const Edges maximizedDecoration = pending.from.decoration;
    releaseMaximized(window, pending);
    if (pending.from.standing.maximized) {
        return;
    }
    const Size windowedClient = sendWindowed(window, pending, to);
    // Maximised again, it fills the usable area it was carried to and wears the decorations it wore
    // maximised before: the next read waits for both.
    expect(window, to.usable, windowedClient, maximizedDecoration);
    const auto reached = requestState(
        window, {Atom::netWmState},
        [&] {
            sendToRoot(window, Atom::netWmState,
                       {stateAdd, connection_[Atom::netWmStateMaximizedVert],
                        connection_[Atom::netWmStateMaximizedHorz], sourceTool, 0});
        },
        [&] { return maximized(window); });
    if (!reached || !*reached) {
        awaitOutcome(window);
    }
}

Size X11Windows::sendWindowed(xcb_window_t window, Batch& pending, const MonitorArea& to) {
    // Windowed, it keeps its place and size relative to the usable areas, as a move between screens does.
    const Rect windowed = pending.from.frame();
    const auto areas = usableAreas(monitors());
    const auto home = largestOverlap(areas, windowed);
    const Rect carried = carriedOnto(windowed, home ? areas[*home] : to.usable, to.usable);
    pending.origin = carried.origin;
    pending.size = carried.size;
    send(window, pending);
    const auto now = placement(window);
    return now ? now->client.size : pending.from.client.size;
}

void X11Windows::releaseFullScreen(xcb_window_t window, Batch& pending) {
    if (!setFullScreen(window, false)) {
        return;
    }
    if (auto now = readPlacement(window)) {
        pending.from = *now;
    }
}

void X11Windows::releaseMaximized(xcb_window_t window, Batch& pending) {
    // The window manager announces the state before it puts the window's own decorations back, from which
    // the client size of the new frame follows: the wait is for both, and where the decorations stay the
    // same, it ends at its deadline.
    const Edges maximizedDecoration = pending.from.decoration;
    // The frame it is given back comes later still: the read that follows waits for it too.
    expect(window, std::nullopt, pending.from.client.size);
    requestState(
        window, {Atom::netWmState, Atom::netFrameExtents},
        [&] {
            sendToRoot(window, Atom::netWmState,
                       {stateRemove, connection_[Atom::netWmStateMaximizedVert],
                        connection_[Atom::netWmStateMaximizedHorz], sourceTool, 0});
        },
        [&]() -> WindowResult<bool> {
            const auto still = maximized(window);
            if (!still || *still) {
                return still.map([](bool) { return false; });
            }
            return readPlacement(window).map(
                [&](const Placement& now) { return now.decoration != maximizedDecoration; });
        });
    awaitOutcome(window);
    if (maximized(window) == false) {
        if (auto now = readPlacement(window)) {
            pending.from = *now;
        }
    }
}

WindowResult<bool> X11Windows::maximized(xcb_window_t window) {
    const xcb_atom_t vertical = connection_[Atom::netWmStateMaximizedVert];
    const xcb_atom_t horizontal = connection_[Atom::netWmStateMaximizedHorz];
    return states(window).map([&](const auto& list) {
        return std::ranges::any_of(
            list, [&](xcb_atom_t state) { return state == vertical || state == horizontal; });
    });
}

void X11Windows::send(xcb_window_t window, const Batch& pending) {
    forgetPlacement(window);
    const Placement& from = pending.from;
    const Rect before = from.frame();
    const Point origin = pending.origin.value_or(before.origin);
    const Point wanted{double(whole(origin.x)), double(whole(origin.y))};
    const Size size = pending.size.value_or(before.size);
    const Size client{double(wholeLength(size.width - from.decoration.left - from.decoration.right +
                                         from.shadow.left + from.shadow.right)),
                      double(wholeLength(size.height - from.decoration.top - from.decoration.bottom +
                                         from.shadow.top + from.shadow.bottom))};
    if (wanted == before.origin && client == from.client.size) {
        return;
    }
    const auto frameSize = [&](Size clientSize) {
        return Size{clientSize.width + from.decoration.left + from.decoration.right - from.shadow.left -
                        from.shadow.right,
                    clientSize.height + from.decoration.top + from.decoration.bottom - from.shadow.top -
                        from.shadow.bottom};
    };
    // A window manager keeps to the window's size hints (as asked when they cannot be read), so the size
    // asked for is the nearest it grants; the server keeps to none.
    const Standing& standing = from.standing;
    const Rect asked(wanted, frameSize(client));
    const Size down = standing.managed ? standing.hints.granted(client) : client;
    const auto areas = down == client ? std::vector<Rect>{} : usableAreas(monitors());
    const Size granted =
        down == client ? client : standing.hints.nearest(client, clientRoom(asked, client, areas));
    const Point placed = granted == client ? wanted : keptOnMonitor(asked, frameSize(granted), areas);
    const Rect expected(placed, frameSize(granted));
    // A window already where it would end up sees no change, so no ConfigureNotify comes to wait for.
    if (expected != before) {
        expect(window, expected, from.client.size);
    }
    const Point corner = globalOrigin();
    if (standing.managed && from.decorationMeasured) {
        // A window manager that announces no frame is told where the client itself goes (i3 puts the
        // client there whatever the gravity), its X border included.
        configure(window, true, gravityStatic,
                  {placed.x + corner.x + from.decoration.left - from.shadow.left - from.clientBorder,
                   placed.y + corner.y + from.decoration.top - from.shadow.top - from.clientBorder},
                  granted);
        return;
    }
    // With north-west gravity the window manager puts the corner of its own frame where we say.
    configure(window, standing.managed, gravityNorthWest,
              {placed.x + corner.x - from.shadow.left, placed.y + corner.y - from.shadow.top}, granted);
}

void X11Windows::configure(xcb_window_t window, bool managed, std::uint32_t gravity, Point corner,
                           Size client) {
    const std::int32_t x = whole(corner.x), y = whole(corner.y);
    if (managed) {
        sendToRoot(
            window, Atom::netMoveresizeWindow,
            {gravity | moveResizeSource | moveResizeX | moveResizeY | moveResizeWidth | moveResizeHeight,
             bits(x), bits(y), wholeLength(client.width), wholeLength(client.height)});
        return;
    }
    // No window manager to ask: the window is ours to place.
    const std::uint32_t values[] = {bits(x), bits(y), wholeLength(client.width), wholeLength(client.height)};
    xcb_configure_window(connection_.get(), window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    connection_.flush();
}

void X11Windows::expect(xcb_window_t window, std::optional<Rect> frame, Size from,
                        std::optional<Edges> decoration) {
    forgetPlacement(window);
    const Outcome outcome{frame, from, decoration, Clock::now() + context_.outcomeTime};
    // A window moved once is likely moved again (a key pressed over and over): its ConfigureNotify stays
    // selected until it is destroyed, so that no further move selects it and lets go of it again.
    if (moved_.insert(window).second) {
        select(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    // Subscribed before the request goes out, so the window manager's answer cannot come first.
    select(window, eventsOf(outcome));
    outcomes_[window] = outcome;
}

std::uint32_t X11Windows::eventsOf(const Outcome& outcome) {
    return XCB_EVENT_MASK_STRUCTURE_NOTIFY | (outcome.decoration ? XCB_EVENT_MASK_PROPERTY_CHANGE : 0);
}

void X11Windows::awaitOutcome(xcb_window_t window) {
    const auto found = outcomes_.find(window);
    if (found == outcomes_.end()) {
        return;
    }
    const Outcome outcome = found->second;
    auto lastConfigure = Clock::now();
    const auto answers = [&](const xcb_generic_event_t& event) {
        if (isConfigureOf(event, window)) {
            lastConfigure = Clock::now();
            return true;
        }
        return outcome.decoration && isPropertyChangeOf(event, window, {Atom::netFrameExtents});
    };
    // Past the deadline the outcome goes unobserved: a read that comes later, at the next press say, reads
    // the window as it is then, with no round trip for a wait that is over.
    while (Clock::now() < outcome.deadline) {
        const auto now = readPlacement(window);
        if (!now || (outcome.expected && now->frame() == *outcome.expected)) {
            break;
        }
        // Resized to something else than foreseen, and wearing the decorations its new state calls for:
        // once the window holds still a moment, that is what the window manager made of it. A move alone,
        // a notice of something earlier, or decorations yet to come off or back on, is no answer yet.
        const bool resized = now->client.size != outcome.from;
        const bool dressed = !outcome.decoration || now->decoration == *outcome.decoration;
        const auto until =
            resized && dressed ? std::min(outcome.deadline, lastConfigure + quietTime) : outcome.deadline;
        if (!awaitEvent(answers, until)) {
            break;
        }
    }
    outcomes_.erase(window);
    deselect(window, eventsOf(outcome));
    connection_.flush();
}

void X11Windows::select(xcb_window_t window, std::uint32_t events) {
    selected_[window].push_back(events);
    setEventMask(window);
}

void X11Windows::deselect(xcb_window_t window, std::uint32_t events) {
    auto& held = selected_[window];
    if (const auto found = std::ranges::find(held, events); found != held.end()) {
        held.erase(found);
    }
    setEventMask(window);
}

void X11Windows::setEventMask(xcb_window_t window) {
    std::uint32_t mask = 0;
    for (const std::uint32_t events : selected_[window]) {
        mask |= events;
    }
    if (mask == 0) {
        selected_.erase(window);
    }
    // The server keeps what was selected: a mask it has already costs no request.
    const auto sent = sentMasks_.find(window);
    if ((sent == sentMasks_.end() ? 0 : sent->second) == mask) {
        return;
    }
    if (mask == 0) {
        sentMasks_.erase(sent);
    } else {
        sentMasks_[window] = mask;
    }
    xcb_change_window_attributes(connection_.get(), window, XCB_CW_EVENT_MASK, &mask);
}

bool X11Windows::isConfigureOf(const xcb_generic_event_t& event, xcb_window_t window) const {
    if ((event.response_type & ~0x80) != XCB_CONFIGURE_NOTIFY) {
        return false;
    }
    return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == window;
}

WindowResult<XcbReply<xcb_get_property_reply_t>> X11Windows::property(xcb_window_t window, xcb_atom_t name,
                                                                      xcb_atom_t type) {
    flush(window);
    drainEvents();
    xcb_connection_t* c = connection_.get();
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1 << 16), &error)};
    XcbReply<xcb_generic_error_t> failed{error};
    if (!reply) {
        return tl::unexpected(WindowFault::gone);
    }
    return reply;
}

WindowResult<std::string> X11Windows::title(xcb_window_t window) {
    const auto utf8 = property(window, connection_[Atom::netWmName], connection_[Atom::utf8String]);
    if (!utf8) {
        return tl::unexpected(utf8.error());
    }
    if (auto text = propertyText(utf8->get(), connection_[Atom::utf8String])) {
        return *text;
    }
    const auto latin1 = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    if (!latin1) {
        return tl::unexpected(latin1.error());
    }
    return propertyText(latin1->get(), XCB_ATOM_STRING).value_or("");
}

WindowResult<std::vector<xcb_atom_t>> X11Windows::states(xcb_window_t window) {
    return property(window, connection_[Atom::netWmState], XCB_ATOM_ATOM).map([](const auto& reply) {
        return propertyValues32(reply.get(), XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    });
}

WindowResult<bool> X11Windows::fullScreen(xcb_window_t window) {
    const xcb_atom_t fullScreenState = connection_[Atom::netWmStateFullscreen];
    return states(window).map(
        [&](const auto& list) { return std::ranges::count(list, fullScreenState) > 0; });
}

WindowResult<void> X11Windows::setFullScreen(xcb_window_t window, bool on) {
    const auto now = fullScreen(window);
    if (!now || *now == on) {
        return now.map([](bool) {});
    }
    const auto before = placement(window);
    if (!before) {
        return tl::unexpected(before.error());
    }
    if (!supports(Atom::netWmStateFullscreen)) {
        return tl::unexpected(WindowFault::refused);
    }
    if (const auto managed = managedByWindowManager(window); !managed || !*managed) {
        return managed ? setStateBeforeManaged(window, Atom::netWmStateFullscreen, on)
                       : tl::unexpected(managed.error());
    }
    // The state is announced before the frame has grown or shrunk and the window manager has taken its
    // decorations off or put them back: the next read waits for both. Where the window went full screen
    // by other means, the decorations it comes back with are not known, and only its frame is awaited.
    std::optional<Edges> decoration = Edges{};
    if (on) {
        if (windowedDecoration_.insert_or_assign(window, before->decoration).second) {
            select(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY); // its end, to forget it then
        }
    } else if (const auto windowed = windowedDecoration_.extract(window)) {
        deselect(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        decoration = windowed.mapped();
    } else {
        decoration = std::nullopt;
    }
    expect(window, std::nullopt, before->client.size, decoration);
    const auto reached = requestState(
        window, {Atom::netWmState},
        [&] {
            sendToRoot(
                window, Atom::netWmState,
                {on ? stateAdd : stateRemove, connection_[Atom::netWmStateFullscreen], 0, sourceTool, 0});
        },
        [&] { return fullScreen(window).map([on](bool is) { return is == on; }); });
    if (!reached || !*reached) {
        awaitOutcome(window);
        return tl::unexpected(reached ? WindowFault::refused : reached.error());
    }
    return placement(window).map([](const Placement&) {});
}

WindowResult<bool> X11Windows::managedByWindowManager(xcb_window_t window) {
    return property(window, connection_[Atom::wmState], connection_[Atom::wmState])
        .map([&](const auto& reply) {
            return propertyValues32(reply.get(), connection_[Atom::wmState]).has_value();
        });
}

WindowResult<void> X11Windows::setStateBeforeManaged(xcb_window_t window, Atom state, bool on) {
    auto list = states(window);
    if (!list) {
        return tl::unexpected(list.error());
    }
    const xcb_atom_t atom = connection_[state];
    std::erase(*list, atom);
    if (on) {
        list->push_back(atom);
    }
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, connection_[Atom::netWmState],
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(list->size()), list->data());
    connection_.flush();
    return {};
}

WindowResult<bool> X11Windows::minimized(xcb_window_t window) {
    const auto wmState = property(window, connection_[Atom::wmState], connection_[Atom::wmState]);
    if (!wmState) {
        return tl::unexpected(wmState.error());
    }
    const auto values = propertyValues32(wmState->get(), connection_[Atom::wmState]);
    if (values && !values->empty()) {
        return values->front() == iconicState;
    }
    const xcb_atom_t hidden = connection_[Atom::netWmStateHidden];
    return states(window).map([&](const auto& list) { return std::ranges::count(list, hidden) > 0; });
}

WindowResult<void> X11Windows::minimize(xcb_window_t window) {
    const auto now = minimized(window);
    if (!now || *now) {
        return now.map([](bool) {});
    }
    if (!iconifies()) {
        if (context_.neverIconic) {
            context_.neverIconic();
        }
        return tl::unexpected(WindowFault::refused);
    }
    const auto reached = requestState(
        window, {Atom::wmState, Atom::netWmState},
        [&] {
            sendToRoot(window, Atom::wmChangeState, {iconicState, 0, 0, 0, 0});
        },
        [&] { return minimized(window); });
    if (!reached || !*reached) {
        return tl::unexpected(reached ? WindowFault::refused : reached.error());
    }
    return {};
}

WindowResult<void> X11Windows::activate(xcb_window_t window) {
    if (!client(window)) {
        return tl::unexpected(WindowFault::gone);
    }
    if (!supports(Atom::netActiveWindow)) {
        return tl::unexpected(WindowFault::refused);
    }
    const auto reached = requestState(
        connection_.root(), {Atom::netActiveWindow},
        [&] {
            // A real timestamp: window managers ignore or distrust an activation stamped 0.
            sendToRoot(window, Atom::netActiveWindow,
                       {sourceTool, serverTime(), activeWindow().value_or(XCB_NONE), 0, 0});
        },
        [&]() -> WindowResult<bool> { return activeWindow() == window; });
    if (!reached || !*reached) {
        return tl::unexpected(reached ? WindowFault::refused : reached.error());
    }
    return {};
}

WindowResult<bool> X11Windows::requestState(xcb_window_t watched, std::initializer_list<Atom> properties,
                                            const std::function<void()>& request,
                                            const std::function<WindowResult<bool>()>& check) {
    // Watched before the request goes out, so the window manager's change cannot come first. Each answer
    // is read after the events queued before it were handled, so no change slips between answer and wait.
    select(watched, XCB_EVENT_MASK_PROPERTY_CHANGE);
    forgetPlacements();
    if (context_.activeWindow) {
        context_.activeWindow->forget(); // the request may change which window is active
    }
    request();
    const auto deadline = Clock::now() + context_.stateTime;
    auto answer = check();
    while (
        answer && !*answer &&
        awaitEvent(
            [&](const xcb_generic_event_t& event) { return isPropertyChangeOf(event, watched, properties); },
            deadline)) {
        answer = check();
    }
    deselect(watched, XCB_EVENT_MASK_PROPERTY_CHANGE);
    connection_.flush();
    return answer;
}

bool X11Windows::isPropertyChangeOf(const xcb_generic_event_t& event, xcb_window_t window,
                                    std::initializer_list<Atom> properties) const {
    if ((event.response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    return notify.window == window && std::ranges::any_of(properties, [&](Atom property) {
               return connection_[property] == notify.atom;
           });
}

void X11Windows::sendToRoot(xcb_window_t window, Atom type, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{}; // value-initialised: all 32 bytes zero
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection_[type];
    std::ranges::copy(data, event.data.data32);
    xcb_send_event(connection_.get(), 0, connection_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    connection_.flush();
}

// Asked afresh each time: a connection that watched the root for changes would have to read its events
// even while nothing is asked of it.
bool X11Windows::supports(Atom request) {
    drainEvents();
    xcb_connection_t* c = connection_.get();
    const XcbReply<xcb_get_property_reply_t> supported{
        xcb_get_property_reply(c, supportedRequest(), nullptr)};
    return lists(supported.get(), request);
}

xcb_get_property_cookie_t X11Windows::supportedRequest() {
    return xcb_get_property_unchecked(connection_.get(), 0, connection_.root(),
                                      connection_[Atom::netSupported], XCB_ATOM_ATOM, 0, 1 << 16);
}

bool X11Windows::lists(const xcb_get_property_reply_t* supported, Atom request) const {
    const auto atoms = propertyValues32(supported, XCB_ATOM_ATOM).value_or(std::vector<std::uint32_t>{});
    return std::ranges::count(atoms, connection_[request]) > 0;
}

Point X11Windows::globalOrigin() {
    if (context_.primaryOrigin) {
        if (const auto cached = context_.primaryOrigin()) {
            return *cached;
        }
    }
    Point origin{0, 0};
    if (connection_.randr() && connection_.randr()->atLeast(1, 5)) {
        xcb_connection_t* c = connection_.get();
        XcbReply<xcb_randr_get_monitors_reply_t> monitors{
            xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection_.root(), 1), nullptr)};
        bool first = true;
        for (auto it = monitors ? xcb_randr_get_monitors_monitors_iterator(monitors.get())
                                : xcb_randr_monitor_info_iterator_t{};
             it.rem > 0; xcb_randr_monitor_info_next(&it)) {
            if (first || it.data->primary) {
                origin = Point{double(it.data->x), double(it.data->y)};
            }
            first = false;
            if (it.data->primary) {
                break;
            }
        }
    }
    return origin;
}

std::vector<MonitorArea> X11Windows::monitors() {
    if (context_.monitors) {
        return context_.monitors();
    }
    const Point origin = globalOrigin();
    std::vector<MonitorArea> areas;
    for (const RandrMonitor& monitor : readMonitors(connection_)) {
        const Rect frame(monitor.frame.minX() - origin.x, monitor.frame.minY() - origin.y,
                         monitor.frame.width(), monitor.frame.height());
        areas.push_back({frame, frame});
    }
    return areas;
}

xcb_timestamp_t X11Windows::serverTime() {
    xcb_connection_t* c = connection_.get();
    if (clock_ == XCB_NONE) {
        clock_ = xcb_generate_id(c);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, clock_, connection_.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    // Appending nothing to a property still stamps a PropertyNotify with the server's time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    awaitEvent(
        [&](const xcb_generic_event_t& event) {
            if ((event.response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
                return false;
            }
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (notify.window != clock_) {
                return false;
            }
            time = notify.time;
            return true;
        },
        Clock::now() + context_.stateTime);
    return time;
}

bool X11Windows::awaitEvent(const std::function<bool(const xcb_generic_event_t&)>& wanted,
                            Clock::time_point deadline) {
    connection_.flush();
    for (;;) {
        if (drainEvents(wanted)) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || connection_.broken()) {
            return false;
        }
        pollfd socket{connection_.fileDescriptor(), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()) + 1);
    }
}

bool X11Windows::drainEvents(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
    // Besides our clock's notices, the ConfigureNotify of windows whose outcome is awaited, the
    // PropertyNotify of a window whose state is awaited and the structure events of windows made full screen
    // here, only errors of requests about windows that have gone arrive here.
    if (context_.leavesEvents) {
        return false;
    }
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
        forgetIfDestroyed(*event);
        tellKnownPlacements(*event);
        if (wanted && wanted(*event)) {
            return true;
        }
    }
    return false;
}

void X11Windows::tellKnownPlacements(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & ~0x80;
    const bool clockNotice = type == XCB_PROPERTY_NOTIFY &&
                             reinterpret_cast<const xcb_property_notify_event_t&>(event).window == clock_;
    // A window's change read here may be newer than what the known placements have read.
    if (context_.knownPlacements && type != 0 && !clockNotice) {
        context_.knownPlacements->forget();
    }
}

void X11Windows::forgetIfDestroyed(const xcb_generic_event_t& event) {
    if ((event.response_type & ~0x80) != XCB_DESTROY_NOTIFY) {
        return;
    }
    // Its number may come back as another window's.
    const xcb_window_t gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
    windowedDecoration_.erase(gone);
    // The server forgot what was selected on it.
    selected_.erase(gone);
    sentMasks_.erase(gone);
    moved_.erase(gone);
}

} // namespace fw
