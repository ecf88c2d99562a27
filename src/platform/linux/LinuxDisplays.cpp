#include "platform/linux/LinuxDisplays.h"

#include "platform/linux/x11/WorkAreas.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <xcb/randr.h>

namespace fw {

namespace {

// X coordinates count from the X screen's top-left corner, global ones from the primary monitor's.
Rect toGlobal(const Rect& rect, Point primaryOrigin) {
    return {rect.minX() - primaryOrigin.x, rect.minY() - primaryOrigin.y, rect.width(), rect.height()};
}

} // namespace

LinuxDisplays::LinuxDisplays(EventLog& log, X11Display display, CompositorWindows* compositor,
                             MonitorIdentities identities)
    : session_(log, "Displays", std::move(display)) {
    if (compositor) {
        compositor_.emplace(*compositor, "/sys/class/drm", std::move(identities));
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        stopReading_ = FileDescriptor(ends[0]);
        stop_ = FileDescriptor(ends[1]);
    }
    // Connected and read now, so that the first window action finds the layout ready.
    std::lock_guard hold(lock_);
    current();
}

LinuxDisplays::~LinuxDisplays() {
    if (drainer_.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const auto written = ::write(stop_.get(), &stop, 1);
        drainer_.join();
    }
}

std::vector<DisplayId> LinuxDisplays::activeDisplays() const {
    if (compositor_) {
        return compositor_->activeDisplays();
    }
    std::lock_guard hold(lock_);
    std::vector<DisplayId> ids;
    if (const Layout* layout = current()) {
        for (const RandrMonitor& monitor : layout->monitors) {
            ids.push_back(monitor.id);
        }
    }
    return ids;
}

std::optional<Rect> LinuxDisplays::bounds(DisplayId display) const {
    if (compositor_) {
        return compositor_->bounds(display);
    }
    std::lock_guard hold(lock_);
    const RandrMonitor* monitor = find(display);
    if (!monitor) {
        return std::nullopt;
    }
    return toGlobal(monitor->frame, layout_.monitors.front().frame.origin);
}

std::optional<DisplayHardware> LinuxDisplays::hardware(DisplayId display) const {
    if (compositor_) {
        return compositor_->hardware(display);
    }
    std::lock_guard hold(lock_);
    const RandrMonitor* monitor = find(display);
    if (!monitor) {
        return std::nullopt;
    }
    return monitor->hardware;
}

std::vector<ScreenInfo> LinuxDisplays::screens() const {
    if (compositor_) {
        return compositor_->screens();
    }
    std::lock_guard hold(lock_);
    const Layout* layout = current();
    if (!layout || layout->monitors.empty()) {
        return {};
    }
    const Point origin = layout->monitors.front().frame.origin;
    const double primaryMaxY = layout->monitors.front().frame.height();
    std::vector<ScreenInfo> screens;
    for (const RandrMonitor& monitor : layout->monitors) {
        const Rect usable =
            withinWorkAreas(usableArea(monitor.frame, layout->struts, layout->screen), layout->workAreas);
        screens.push_back({monitor.id, monitor.name,
                           flipScreenRect(toGlobal(monitor.frame, origin), primaryMaxY),
                           flipScreenRect(toGlobal(usable, origin), primaryMaxY)});
    }
    return screens;
}

std::optional<Point> LinuxDisplays::primaryOrigin() const {
    std::lock_guard hold(lock_);
    const Layout* layout = current();
    if (!layout || layout->monitors.empty()) {
        return std::nullopt;
    }
    return layout->monitors.front().frame.origin;
}

const LinuxDisplays::Layout* LinuxDisplays::current() const {
    XcbConnection* connection = session_.connection();
    if (!connection) {
        return nullptr;
    }
    if (!watching_) {
        watch(*connection);
        watching_ = true;
        layout_.screen = {double(connection->screen().width_in_pixels),
                          double(connection->screen().height_in_pixels)};
        if (stopReading_) {
            drainer_ = std::thread([this, fd = connection->fileDescriptor()] { drainEvents(fd); });
        }
    }
    takeEvents(*connection);
    if (monitorsStale_) {
        layout_.monitors = readMonitors(*connection);
        monitorsStale_ = false;
    }
    if (strutsStale_) {
        readStruts(*connection);
        readWorkAreas(*connection);
        strutsStale_ = false;
    }
    return &layout_;
}

// The server tells of every change that matters on the root: monitors set or removed (ConfigureNotify, the
// only sign RandR gives of them), outputs and their EDIDs (RandR notifies), the client list, the work areas
// and the current desktop (PropertyNotify), which the window manager updates when a dock comes, goes or
// changes its strut, and windows mapped, unmapped or put in a frame on the root, of which a dock kept off the
// client list is one.
void LinuxDisplays::watch(XcbConnection& connection) const {
    const std::uint32_t mask =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection.get(), connection.root(), XCB_CW_EVENT_MASK, &mask);
    if (connection.randr()) {
        xcb_randr_select_input(connection.get(), connection.root(),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    }
    connection.flush();
}

void LinuxDisplays::drainEvents(int connectionDescriptor) const {
    pthread_setname_np(pthread_self(), "x11-displays");
    for (;;) {
        std::array<pollfd, 2> waits{{{connectionDescriptor, POLLIN, 0}, {stopReading_.get(), POLLIN, 0}}};
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waits[1].revents != 0) {
            return;
        }
        std::lock_guard hold(lock_);
        // A broken connection is let go here or by a reader; either way this thread is done with it.
        XcbConnection* connection = session_.connection();
        if (!connection || connection->fileDescriptor() != connectionDescriptor) {
            return;
        }
        takeEvents(*connection);
        if (connection->broken()) {
            session_.connection();
            return;
        }
    }
}

void LinuxDisplays::takeEvents(XcbConnection& connection) const {
    const auto& randr = connection.randr();
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection.get())}) {
        const std::uint8_t type = event->response_type & ~0x80;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            if (configure->window == connection.root()) {
                layout_.screen = {double(configure->width), double(configure->height)};
                monitorsStale_ = strutsStale_ = true;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            // A window on the root that comes may be a dock kept off the client list, or a frame that holds
            // one; a menu, a tooltip or a popup, which no window manager manages, never holds a strut.
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect || layout_.frames.contains(map->window)) {
                strutsStale_ = true;
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get());
            if (layout_.strutWindows.contains(unmap->window)) {
                strutsStale_ = true;
            }
        } else if (type == XCB_REPARENT_NOTIFY) {
            // A window the window manager takes into a frame of its own, which it maps next.
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event.get());
            if (reparent->parent != connection.root()) {
                layout_.frames.insert(reparent->parent);
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            const bool onRoot = property->window == connection.root();
            const auto atom = property->atom;
            if ((onRoot &&
                 (atom == connection[Atom::netClientList] || atom == connection[Atom::netWorkarea] ||
                  atom == connection[Atom::netCurrentDesktop] || atom == layout_.workAreasName)) ||
                (!onRoot &&
                 (atom == connection[Atom::netWmStrutPartial] || atom == connection[Atom::netWmStrut]))) {
                strutsStale_ = true;
            }
        } else if (randr && (type == randr->firstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                             type == randr->firstEvent + XCB_RANDR_NOTIFY)) {
            monitorsStale_ = true;
        }
    }
}

// The struts of the windows that may hold one, in four round trips. Each is watched from now on, so a strut
// it changes later is noticed as well.
void LinuxDisplays::readStruts(XcbConnection& connection) const {
    xcb_connection_t* c = connection.get();
    const auto holders = strutHolders(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    std::vector<std::tuple<xcb_window_t, xcb_window_t, xcb_get_property_cookie_t, xcb_get_property_cookie_t>>
        asked;
    for (const auto& [window, shownIn] : holders) {
        xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        asked.emplace_back(
            window, shownIn,
            xcb_get_property_unchecked(c, 0, window, connection[Atom::netWmStrutPartial], XCB_ATOM_CARDINAL,
                                       0, 12),
            xcb_get_property_unchecked(c, 0, window, connection[Atom::netWmStrut], XCB_ATOM_CARDINAL, 0, 4));
    }
    layout_.struts.clear();
    layout_.strutWindows.clear();
    for (const auto& [window, shownIn, partialCookie, fullCookie] : asked) {
        XcbReply<xcb_get_property_reply_t> partial{xcb_get_property_reply(c, partialCookie, nullptr)};
        XcbReply<xcb_get_property_reply_t> full{xcb_get_property_reply(c, fullCookie, nullptr)};
        std::optional<Strut> strut;
        if (const auto values = propertyValues32(partial.get(), XCB_ATOM_CARDINAL)) {
            strut = Strut::fromPartial(*values);
        } else if (const auto values = propertyValues32(full.get(), XCB_ATOM_CARDINAL)) {
            strut = Strut::fromFull(*values, layout_.screen);
        }
        if (strut) {
            layout_.struts.push_back(*strut);
            layout_.strutWindows.insert({window, shownIn});
        }
    }
}

std::map<xcb_window_t, xcb_window_t> LinuxDisplays::strutHolders(XcbConnection& connection) const {
    xcb_connection_t* c = connection.get();
    const auto clientList = xcb_get_property_unchecked(
        c, 0, connection.root(), connection[Atom::netClientList], XCB_ATOM_WINDOW, 0, 1 << 16);
    const auto children = [c](xcb_query_tree_cookie_t cookie) {
        std::vector<xcb_window_t> found;
        if (const XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, cookie, nullptr)}) {
            const xcb_window_t* first = xcb_query_tree_children(tree.get());
            found.assign(first, first + xcb_query_tree_children_length(tree.get()));
        }
        return found;
    };
    const auto topLevel = children(xcb_query_tree(c, connection.root()));
    std::vector<xcb_query_tree_cookie_t> framed;
    for (const xcb_window_t window : topLevel) {
        framed.push_back(xcb_query_tree(c, window));
    }
    std::vector<std::pair<xcb_window_t, xcb_window_t>> tree; // each window with the one on the root it is in
    layout_.frames.clear();
    for (std::size_t i = 0; i < topLevel.size(); ++i) {
        tree.emplace_back(topLevel[i], topLevel[i]);
        for (const xcb_window_t child : children(framed[i])) {
            tree.emplace_back(child, topLevel[i]);
            layout_.frames.insert(topLevel[i]);
        }
    }
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (const auto& [window, shownIn] : tree) {
        attributes.push_back(xcb_get_window_attributes(c, window));
    }
    std::map<xcb_window_t, xcb_window_t> holders;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const XcbReply<xcb_get_window_attributes_reply_t> seen{
            xcb_get_window_attributes_reply(c, attributes[i], nullptr)};
        if (seen && seen->map_state == XCB_MAP_STATE_VIEWABLE) {
            holders.insert(tree[i]);
        }
    }
    const XcbReply<xcb_get_property_reply_t> listed{xcb_get_property_reply(c, clientList, nullptr)};
    for (const xcb_window_t client :
         propertyValues32(listed.get(), XCB_ATOM_WINDOW).value_or(std::vector<std::uint32_t>{})) {
        holders.try_emplace(client, client); // met nowhere on the way: the client list tells when it goes
    }
    return holders;
}

// The work areas of the current desktop, in three round trips more: which desktop, its property's name, the
// property.
void LinuxDisplays::readWorkAreas(XcbConnection& connection) const {
    xcb_connection_t* c = connection.get();
    const auto desktop =
        cardinal(readProperty(c, connection.root(), connection[Atom::netCurrentDesktop], XCB_ATOM_CARDINAL, 1)
                     .get())
            .value_or(0);
    // Interned even while no shell has published it, so that its first publication is noticed.
    layout_.workAreasName = internAtom(c, "_GTK_WORKAREAS_D" + std::to_string(desktop));
    const auto values =
        layout_.workAreasName != XCB_NONE
            ? propertyValues32(
                  readProperty(c, connection.root(), layout_.workAreasName, XCB_ATOM_CARDINAL).get(),
                  XCB_ATOM_CARDINAL)
            : std::nullopt;
    layout_.workAreas = values ? workAreasFrom(*values) : std::vector<Rect>{};
}

const RandrMonitor* LinuxDisplays::find(DisplayId display) const {
    const Layout* layout = current();
    if (!layout) {
        return nullptr;
    }
    const auto found = std::ranges::find(layout->monitors, display, &RandrMonitor::id);
    return found == layout->monitors.end() ? nullptr : &*found;
}

} // namespace fw
