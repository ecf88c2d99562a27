// The accessibility module: the only part of the program that links AT-SPI, loaded when the first menu bar
// is read (see AtspiMenus.h).
#include "platform/linux/atspi/AtspiMenus.h"

#include <atspi/atspi.h>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <strings.h>
#include <systemd/sd-bus.h>
#include <type_traits>
#include <utility>

namespace fw {

namespace {

// How far below an application its menu bar may sit (application, frame, panels, bar), and how many
// elements the search may visit before giving up on a crowded window.
constexpr int menuBarDepth = 6;
constexpr int searchedElements = 400;
// Milliseconds an application may take to answer one call, and microseconds the session bus may take to
// say where the accessibility bus is (it may have to start it).
constexpr int callTimeout = 1500;
constexpr std::uint64_t busTimeout = 5'000'000;

struct ObjectDeleter {
    void operator()(AtspiAccessible* object) const { g_object_unref(object); }
};
using Object = std::unique_ptr<AtspiAccessible, ObjectDeleter>;

struct ActionDeleter {
    void operator()(AtspiAction* action) const { g_object_unref(action); }
};

struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() { g_clear_error(&error); }
    GError** operator&() { return &error; }
    explicit operator bool() const { return error != nullptr; }
};

struct Text {
    gchar* text = nullptr;
    ~Text() { g_free(text); }
};

// Whether the session offers an accessibility bus now, asked the way the library finds it.
bool accessibilityBusOffered() {
    if (std::getenv("AT_SPI_BUS_ADDRESS") != nullptr) {
        return true;
    }
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return false;
    }
    sd_bus_set_method_call_timeout(bus, busTimeout);
    sd_bus_error error{}; // all empty, as SD_BUS_ERROR_NULL spells it in C
    sd_bus_message* reply = nullptr;
    const int asked = sd_bus_call_method(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                         &error, &reply, "");
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return asked >= 0;
}

// The library connects to the accessibility bus once per process and cannot try again (once it has
// failed, its next call aborts the program): it is started when a bus is first offered, and never again
// after a failure.
bool libraryConnected() {
    enum class Library { untried, connected, failed };
    static std::mutex lock;
    static Library library = Library::untried; // guarded by lock
    std::lock_guard guard(lock);
    if (library == Library::untried) {
        library = atspi_init() == 0 ? Library::connected : Library::failed;
        if (library == Library::connected) {
            atspi_set_timeout(callTimeout, callTimeout);
        }
    }
    return library == Library::connected;
}

std::vector<Object> childrenOf(AtspiAccessible* object) {
    ErrorHolder error;
    const gint count = atspi_accessible_get_child_count(object, &error);
    std::vector<Object> children;
    for (gint i = 0; !error && i < count; ++i) {
        ErrorHolder childError;
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &childError)) {
            children.emplace_back(child);
        }
    }
    return children;
}

AtspiRole roleOf(AtspiAccessible* object) {
    ErrorHolder error;
    return atspi_accessible_get_role(object, &error);
}

Object findApplication(ProcessId pid) {
    Object desktop{atspi_get_desktop(0)};
    // The library keeps what it learnt about the desktop up to date only from signals, which nobody
    // dispatches here: forget it, so applications started since are seen and their menus read afresh.
    atspi_accessible_clear_cache(desktop.get());
    for (auto& application : childrenOf(desktop.get())) {
        ErrorHolder error;
        if (atspi_accessible_get_process_id(application.get(), &error) == static_cast<guint>(pid) && !error) {
            return std::move(application);
        }
    }
    return nullptr;
}

Object findMenuBar(AtspiAccessible* application) {
    std::deque<std::pair<Object, int>> queue;
    queue.emplace_back(Object{static_cast<AtspiAccessible*>(g_object_ref(application))}, 0);
    for (int visited = 0; !queue.empty() && visited < searchedElements; ++visited) {
        auto [object, depth] = std::move(queue.front());
        queue.pop_front();
        if (roleOf(object.get()) == ATSPI_ROLE_MENU_BAR) {
            return std::move(object);
        }
        if (depth < menuBarDepth) {
            for (auto& child : childrenOf(object.get())) {
                queue.emplace_back(std::move(child), depth + 1);
            }
        }
    }
    return nullptr;
}

bool namesAPress(const char* name) {
    return name && (strcasecmp(name, "click") == 0 || strcasecmp(name, "press") == 0 ||
                    strcasecmp(name, "activate") == 0);
}

using Handle = AtspiMenus::Handle;

struct State {
    // Toolkits differ: a GTK menu-bar item holds its items itself, a Qt one holds a popup menu that holds
    // them. Each object is seen either as an item or as a menu, and answers its children accordingly.
    enum class Seen { item, menu };
    struct Entry {
        Object object;
        Seen seen;
    };

    std::map<Handle, Entry> entries;
    std::map<std::pair<AtspiAccessible*, Seen>, Handle> handles;

    Handle handleFor(AtspiAccessible* object, Seen seen) {
        if (const auto known = handles.find({object, seen}); known != handles.end()) {
            return known->second;
        }
        const Handle handle = entries.size() + 1;
        entries.emplace(handle, Entry{Object{static_cast<AtspiAccessible*>(g_object_ref(object))}, seen});
        handles.emplace(std::pair{object, seen}, handle);
        return handle;
    }

    const Entry* find(Handle handle) const {
        const auto found = entries.find(handle);
        return found == entries.end() ? nullptr : &found->second;
    }

    void forget() {
        handles.clear();
        entries.clear();
    }
};

// Other applications' menu bars, read afresh each time one is asked for.
class AtspiMenuReader final : public AtspiMenus::Reader {
public:
    AXResult<Handle> menuBar(ProcessId pid) override {
        if (!accessibilityBusOffered() || !libraryConnected()) {
            return tl::unexpected(AXError::cannotComplete);
        }
        state_.forget();
        const Object application = findApplication(pid);
        const Object bar = application ? findMenuBar(application.get()) : nullptr;
        if (!bar) {
            return tl::unexpected(AXError::noValue);
        }
        return state_.handleFor(bar.get(), State::Seen::menu);
    }

    AXResult<std::vector<Handle>> children(Handle element) override {
        const State::Entry* entry = state_.find(element);
        if (!entry) {
            return tl::unexpected(AXError::invalidUIElement);
        }
        AtspiAccessible* object = entry->object.get();
        const auto children = childrenOf(object);
        std::vector<Handle> handles;
        if (entry->seen == State::Seen::item && !children.empty() && roleOf(object) == ATSPI_ROLE_MENU) {
            // A GTK item with a submenu is its own menu.
            handles.push_back(state_.handleFor(object, State::Seen::menu));
            return handles;
        }
        const auto seen = entry->seen == State::Seen::menu ? State::Seen::item : State::Seen::menu;
        for (const auto& child : children) {
            handles.push_back(state_.handleFor(child.get(), seen));
        }
        return handles;
    }

    AXResult<std::string> title(Handle element) override {
        const State::Entry* entry = state_.find(element);
        if (!entry) {
            return tl::unexpected(AXError::invalidUIElement);
        }
        ErrorHolder error;
        const Text name{atspi_accessible_get_name(entry->object.get(), &error)};
        if (error || !name.text) {
            return tl::unexpected(AXError::cannotComplete);
        }
        return std::string(name.text);
    }

    AXError press(Handle element) override {
        const State::Entry* entry = state_.find(element);
        if (!entry) {
            return AXError::invalidUIElement;
        }
        const std::unique_ptr<AtspiAction, ActionDeleter> action{
            atspi_accessible_get_action_iface(entry->object.get())};
        if (!action) {
            return AXError::actionUnsupported;
        }
        ErrorHolder countError;
        const gint count = atspi_action_get_n_actions(action.get(), &countError);
        if (countError || count <= 0) {
            return AXError::actionUnsupported;
        }
        gint chosen = 0;
        for (gint i = 0; i < count; ++i) {
            ErrorHolder nameError;
            const Text name{atspi_action_get_action_name(action.get(), i, &nameError)};
            if (namesAPress(name.text)) {
                chosen = i;
                break;
            }
        }
        ErrorHolder error;
        return atspi_action_do_action(action.get(), chosen, &error) && !error ? AXError::success
                                                                              : AXError::cannotComplete;
    }

private:
    State state_;
};

} // namespace

} // namespace fw

extern "C" fw::AtspiMenus::Reader* fwMenuReader() {
    static_assert(std::is_same_v<decltype(fwMenuReader), fw::AtspiMenus::Entry>);
    return new fw::AtspiMenuReader;
}
