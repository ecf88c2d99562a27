/*
 * Keeps a copy of KWin's windows, screens and active window, fed by one long-running KWin script
 * that calls back over D-Bus, and carries out commands by answering that script's held "Next"
 * call. The constructor learns KWin's version, registers the callbacks, loads the script and
 * starts a thread that reloads the script after KWin restarts and answers a held "Next" with no
 * commands before KWin's time-out. Readers wait for a copy through awaitCopy. Writers go through
 * write and command: command hands one order to the held call, waits for its token's "Answer", and
 * write then watches copy_.changes until its test passes. The copy, the held call and the answers
 * are shared under lock_ and woken through changed_, listeners under focusLock_, and id maps under
 * idsLock_.
 */
#include "platform/linux/wayland/kwin/KWinWindows.h"

#include "platform/linux/wayland/CompositorWindowOwner.h"
#include "platform/linux/wayland/kwin/XwaylandDisplay.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <pthread.h>
#include <regex>
#include <stdlib.h>
#include <unistd.h>

namespace fw {

namespace {

// The bus name used for KWin's methods, for watching who owns it and for asking its process.
constexpr const char* kwinService = "org.kde.KWin";
constexpr DbusMethod loadScriptMethod{kwinService, "/Scripting", "org.kde.kwin.Scripting", "loadScript"};
constexpr DbusMethod unloadScriptMethod{kwinService, "/Scripting", "org.kde.kwin.Scripting", "unloadScript"};
constexpr DbusMethod startScriptsMethod{kwinService, "/Scripting", "org.kde.kwin.Scripting", "start"};
// Its text is searched for a "KWin version:" line, which picks the script's API.
constexpr DbusMethod supportInformation{kwinService, "/KWin", "org.kde.KWin", "supportInformation"};
// Handed to the script through KWinCallback and used to serve its calls; both sides must use the
// same path and interface.
constexpr const char* callbackPath = "/org/fernwright/Fernwright/KWin";
constexpr const char* callbackInterface = "org.fernwright.Fernwright.KWin";

// KWin gives up on a call after 25 s and the script's callback then never runs, which would end its
// collecting: a collecting call is answered with no commands before that.
constexpr auto collectingAnswerAfter = std::chrono::seconds(20);

// A missing or non-numeric value reads as 0, so a missing pid means unknown and a missing
// coordinate means 0.
double number(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0;
}

// Only a real boolean true counts; the string "true" or a number reads as false.
bool flag(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// Empty when missing or not a string; an empty "id" makes windowOf drop the description.
std::string text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The X11 window of a window KWin holds in a tile; none for any other.
std::optional<std::uint32_t> tiledX11Window(const nlohmann::json& described) {
    // The double is narrowed to int64 first and bounds-checked before uint32, so -1 or 4294967296
    // give no window rather than a wrapped one.
    const auto xid = static_cast<std::int64_t>(number(described, "xid"));
    if (!flag(described, "tiled") || xid <= 0 || xid > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(xid);
}

// Screens use the same four keys for their full frame, so this serves both windows and screens.
Rect frameOf(const nlohmann::json& described) {
    return {number(described, "x"), number(described, "y"), number(described, "width"),
            number(described, "height")};
}

// Frames compare in whole pixels, where the program places windows.
bool sameFrame(const Rect& a, const Rect& b) {
    // Each edge is rounded on its own: 99.6 and 100.4 both give 100 and match, while 100.5 rounds
    // away from zero to 101 and does not match 100.4.
    return std::lround(a.minX()) == std::lround(b.minX()) && std::lround(a.minY()) == std::lround(b.minY()) &&
           std::lround(a.width()) == std::lround(b.width()) &&
           std::lround(a.height()) == std::lround(b.height());
}

// Reads one string argument of a call.
tl::expected<std::string, std::string> stringArgument(sd_bus_message* call) {
    // Each read advances the message, so two calls in a row read the first and second arguments,
    // as takeAnswer does.
    const char* value = nullptr;
    if (sd_bus_message_read(call, "s", &value) < 0 || !value) {
        return tl::unexpected(std::string("expected a string"));
    }
    return std::string(value);
}

// One JSON argument of a call.
tl::expected<nlohmann::json, std::string> jsonArgument(sd_bus_message* call) {
    // A string that is not JSON gives an error rather than an exception, since parse is asked not
    // to throw.
    return stringArgument(call).and_then(
        [](const std::string& value) -> tl::expected<nlohmann::json, std::string> {
            auto parsed = nlohmann::json::parse(value, nullptr, false);
            if (parsed.is_discarded()) {
                return tl::unexpected(std::string("expected JSON"));
            }
            return parsed;
        });
}

// With no folder given, the runtime folder is used, or the temporary one; mkdtemp rewrites the X's
// in place, hence the writable buffer, and on failure an empty path comes back, which load later
// reports.
std::filesystem::path freshFolder(std::filesystem::path under) {
    if (under.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code none;
        under =
            runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::temp_directory_path(none);
    }
    std::string pattern = (under / "fernwright-kwin-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Empty when the call fails or the text has no version line; kwinApiOfVersion then chooses Plasma
// 5's names. failure is set only when the call itself fails.
std::string askVersion(BusService& bus, std::string& failure) {
    std::string version;
    const auto asked = bus.call(supportInformation, {}, [&version](sd_bus_message* m) {
        const char* information = nullptr;
        const int result = sd_bus_message_read(m, "s", &information);
        std::smatch found;
        const std::string all = information ? information : "";
        // The first match is taken; its group holds digits and dots only, such as "6.0.4".
        if (std::regex_search(all, found, std::regex("KWin version: ([0-9.]+)"))) {
            version = found[1];
        }
        // Returning the read's result lets bus.call report a message it could not read.
        return result;
    });
    if (!asked) {
        failure = asked.error();
    }
    return version;
}

// KWin's process, as the bus knows the owner of its name; 0 when it has none.
ProcessId kwinProcess(BusService& bus) {
    // Any failure of the call is ignored and leaves 0.
    std::uint32_t pid = 0;
    (void)bus.call(
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
         "GetConnectionUnixProcessID"},
        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", kwinService); },
        [&pid](sd_bus_message* m) { return sd_bus_message_read(m, "u", &pid); });
    return static_cast<ProcessId>(pid);
}

} // namespace

// When the program owns its bus name the script has a fixed name, so a later start can unload what
// an earlier one left; otherwise it takes the name of the folder mkdtemp made unique, so instances
// do not unload each other's script.
KWinWindows::KWinWindows(EventLog& log, BusService& bus, Options options)
    : log_(log)
    , bus_(bus)
    , options_(std::move(options))
    , folder_(freshFolder(options_.scriptFolder))
    , scriptName_(bus_.ownsName() ? "fernwright-windows" : folder_.filename().string())
    , noWarp_(log, "KWin: its scripting cannot move the pointer, so a pointer move is refused")
    , xwayland_(log, [this] { return xwaylandDisplayOf(kwinProcess(bus_)); }) {
    std::string failure;
    // On a failed version call the instance starts silent and loads nothing until KWin's owner
    // changes.
    api_ = kwinApiOfVersion(askVersion(bus_, failure));
    if (!failure.empty()) {
        unanswered(failure);
    }
    // The script is told this connection's unique name, so its calls reach this instance and no
    // other.
    scripts_.emplace(api_, KWinCallback{bus_.uniqueName(), callbackPath, callbackInterface});
    // Wraps a member taking the call into the serve signature, ignoring the reply message.
    const auto take = [this](auto member) {
        return [this, member](sd_bus_message* call, sd_bus_message*) { return (this->*member)(call); };
    };
    services_.push_back(bus_.serve(callbackPath, callbackInterface, "State", take(&KWinWindows::takeState)));
    services_.push_back(
        bus_.serve(callbackPath, callbackInterface, "Window", take(&KWinWindows::takeWindow)));
    services_.push_back(bus_.serve(callbackPath, callbackInterface, "Focus", take(&KWinWindows::takeFocus)));
    services_.push_back(bus_.serve(callbackPath, callbackInterface, "Keys", take(&KWinWindows::takeKeys)));
    services_.push_back(
        bus_.serve(callbackPath, callbackInterface, "Answer", take(&KWinWindows::takeAnswer)));
    // "Next" is served later: its call is kept unanswered in collecting_ until a command or the
    // serve thread answers it.
    services_.push_back(bus_.serveLater(callbackPath, callbackInterface, "Next",
                                        [this](DbusMessage call) { takeNext(std::move(call)); }));
    // A change of owner means KWin left or restarted; kwinOwnerChanged then drops the copy and
    // flags a reload.
    services_.push_back(
        bus_.watchOwner(kwinService, [this](const std::string& owner) { kwinOwnerChanged(owner); }));
    if (failure.empty()) {
        // The program's one instance takes the place of the script a killed earlier start left loaded, which
        // would go on telling a program that is gone of every change.
        if (bus_.ownsName()) {
            unload();
        }
        // Loading needs the version to have been read, since without it the script's API is a
        // guess.
        if (const auto loaded = load(scripts_->channel()); !loaded) {
            unanswered(loaded.error());
        }
    }
    // The thread starts last, once the script and callbacks are in place.
    thread_ = std::thread([this] { serve(); });
}

// The thread is stopped and joined before unloading, so it cannot load the script again meanwhile;
// services go after the unload, and the folder last.
KWinWindows::~KWinWindows() {
    {
        std::lock_guard hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    unload();
    services_.clear();
    std::error_code ignored;
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_, ignored);
    }
}

// The lock is released around every bus call, since callbacks on the bus thread take lock_ and
// would otherwise stall.
void KWinWindows::serve() {
    pthread_setname_np(pthread_self(), "kwin-channel");
    std::unique_lock hold(lock_);
    while (!stopping_) {
        // Set by kwinOwnerChanged when a new KWin owns the name; the script in the old one is gone
        // with it.
        if (reload_) {
            reload_ = false;
            hold.unlock();
            log_.append("KWin: started again; its window script is loaded into it");
            unload();
            if (const auto loaded = load(scripts_->channel()); !loaded) {
                unanswered(loaded.error());
            }
            hold.lock();
        } else if (collecting_ &&
                   std::chrono::steady_clock::now() >= collectingSince_ + collectingAnswerAfter) {
            DbusMessage call = std::move(*collecting_);
            collecting_.reset();
            hold.unlock();
            bus_.answer(call, [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "[]"); });
            hold.lock();
        } else if (collecting_) {
            // Wakes at that time or when notified, such as by command taking the call or by a
            // newer "Next" moving collectingSince_.
            changed_.wait_until(hold, collectingSince_ + collectingAnswerAfter);
        } else {
            changed_.wait(hold);
        }
    }
}

// Empty when no copy arrives within the answer time-out, the same as when KWin has no windows.
std::vector<CompositorWindow> KWinWindows::windows() {
    std::unique_lock hold(lock_);
    return awaitCopy(hold) ? copy_.windows : std::vector<CompositorWindow>{};
}

std::optional<CompositorWindow> KWinWindows::activeWindow() {
    std::unique_lock hold(lock_);
    if (!awaitCopy(hold) || !copy_.active) {
        return std::nullopt;
    }
    // The active id can name a window the list lacks, so that case gives no window as well.
    const CompositorWindow* active = findLocked(*copy_.active);
    return active ? std::optional(*active) : std::nullopt;
}

// refused when there is no copy to look in, gone when the copy lacks the id.
WindowResult<CompositorWindow> KWinWindows::window(CompositorWindowId id) {
    std::unique_lock hold(lock_);
    if (!awaitCopy(hold)) {
        return tl::unexpected(WindowFault::refused);
    }
    const CompositorWindow* found = findLocked(id);
    return found ? WindowResult<CompositorWindow>(*found) : tl::unexpected(WindowFault::gone);
}

std::vector<CompositorScreen> KWinWindows::screens() {
    std::unique_lock hold(lock_);
    return awaitCopy(hold) ? copy_.screens : std::vector<CompositorScreen>{};
}

// The exact frame ends the wait at once; a changed frame counts at the deadline or after a quiet
// spell with no changes.
WindowResult<void> KWinWindows::setFrame(CompositorWindowId id, const Rect& frame) {
    // Done when the window has the frame, or has settled on another one KWin or the client chose (a window
    // with a smallest or largest size of its own takes what it can); a window that did not move or change
    // its size by the time it is up refused.
    const auto moved = [](const CompositorWindow& now, const CompositorWindow& before) {
        return !sameFrame(now.frame, before.frame);
    };
    // Whole pixels, as X11 and GNOME Shell place windows: KWin would keep a Wayland window between two.
    return write(
        id,
        {{"op", "frame"},
         {"x", std::lround(frame.minX())},
         {"y", std::lround(frame.minY())},
         {"width", std::lround(frame.width())},
         {"height", std::lround(frame.height())}},
        [&frame](const CompositorWindow& now, const CompositorWindow&) {
            return sameFrame(now.frame, frame);
        },
        moved, moved);
}

// Only the flag counts, with no end or quiet test, so a flag still unchanged at the deadline is
// refused.
WindowResult<void> KWinWindows::setMinimized(CompositorWindowId id, bool minimized) {
    const auto done = [minimized](const CompositorWindow& now, const CompositorWindow&) {
        return now.minimized == minimized;
    };
    return write(id, {{"op", "minimized"}, {"value", minimized}}, done);
}

// Done early only once the frame follows the flag; at the deadline or after a quiet spell the flag
// alone is enough.
WindowResult<void> KWinWindows::setFullScreen(CompositorWindowId id, bool fullScreen) {
    // The flag changes at once, the frame once the client has drawn itself anew.
    const auto flagged = [fullScreen](const CompositorWindow& now, const CompositorWindow&) {
        return now.fullScreen == fullScreen;
    };
    return write(
        id, {{"op", "fullScreen"}, {"value", fullScreen}},
        [&](const CompositorWindow& now, const CompositorWindow& before) {
            return flagged(now, before) && !sameFrame(now.frame, before.frame);
        },
        flagged);
}

// Reads copy_ directly, which is safe here because write calls its tests with lock_ held.
WindowResult<void> KWinWindows::activate(CompositorWindowId id) {
    return write(id, {{"op", "activate"}},
                 [this, id](const CompositorWindow&, const CompositorWindow&) { return copy_.active == id; });
}

// Finds KWin's window through the tiled X11 windows of the copy; false when the window is not
// tiled or there is no copy yet.
bool KWinWindows::untile(std::uint32_t x11Window) {
    CompositorWindowId id = 0;
    {
        std::lock_guard hold(lock_);
        const auto found = copy_.tiled.find(x11Window);
        if (found == copy_.tiled.end()) {
            return false;
        }
        // The lock is released before write, which takes lock_ itself.
        id = found->second;
    }
    return write(id, {{"op", "untile"}},
                 [this, x11Window](const CompositorWindow&, const CompositorWindow&) {
                     return !copy_.tiled.contains(x11Window);
                 })
        .has_value();
}

// Looks the window up, sends the order, then waits for the copy to show the result: done after
// every change, settledAfterQuiet after a quiet spell, atTheEnd at the deadline. The tests run
// with lock_ held.
WindowResult<void> KWinWindows::write(CompositorWindowId id, nlohmann::json order, const Done& done,
                                      const Done& atTheEnd, const Done& settledAfterQuiet) {
    const auto kwinId = kwinIdOf(id);
    if (!kwinId) {
        return tl::unexpected(WindowFault::gone);
    }
    CompositorWindow before;
    {
        std::unique_lock hold(lock_);
        if (!awaitCopy(hold)) {
            return tl::unexpected(WindowFault::refused);
        }
        const CompositorWindow* found = findLocked(id);
        if (!found) {
            return tl::unexpected(WindowFault::gone);
        }
        before = *found;
    }
    // The script finds the window by KWin's own id, not the program's number.
    order["id"] = *kwinId;
    const auto answer = command(std::move(order));
    if (!answer) {
        return tl::unexpected(WindowFault::refused);
    }
    // A null answer is the script's sign that the window is gone.
    if (answer->is_null()) {
        return tl::unexpected(WindowFault::gone);
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.settleTimeout;
    std::unique_lock hold(lock_);
    for (;;) {
        const CompositorWindow* now = findLocked(id);
        if (!now) {
            return tl::unexpected(WindowFault::gone);
        }
        if (done(*now, before)) {
            return {};
        }
        // The counter snapshot lets the wait below wake on any change of the copy.
        const auto changes = copy_.changes;
        // With a quiet test the wait ends after settledFrameQuiet without changes, or at the
        // deadline if that comes first; without one it lasts to the deadline.
        const auto until = settledAfterQuiet
                               ? std::min(deadline, std::chrono::steady_clock::now() + settledFrameQuiet)
                               : deadline;
        // A changed counter sends the loop back to test done on the new copy.
        if (changed_.wait_until(hold, until, [&] { return copy_.changes != changes || stopping_; })) {
            continue;
        }
        // Past the deadline only atTheEnd can still accept the result; without it the write is
        // refused.
        if (std::chrono::steady_clock::now() >= deadline) {
            return atTheEnd && atTheEnd(*now, before) ? WindowResult<void>{}
                                                      : tl::unexpected(WindowFault::refused);
        }
        // Reached only with a quiet test, since without one the wait above runs to the deadline.
        if (settledAfterQuiet(*now, before)) {
            return {};
        }
    }
}

// The script answers {"x", "y"}; anything else, or no answer, gives no point.
std::optional<Point> KWinWindows::cursor() {
    const auto answer = command({{"op", "cursor"}});
    if (!answer || !answer->is_object()) {
        return std::nullopt;
    }
    return Point{number(*answer, "x"), number(*answer, "y")};
}

// Without warp_ the refusal is reported through noWarp_ and nothing moves.
bool KWinWindows::warpCursor(Point to) {
    if (!warp_) {
        noWarp_.tell();
        return false;
    }
    // KWin's global coordinates start at its first screen's corner; the program's at the primary's.
    std::unique_lock hold(lock_);
    if (!awaitCopy(hold)) {
        return false;
    }
    // With the primary's corner at (1920, 0) in KWin's coordinates, the program's (10, 10) is sent
    // as (1930, 10).
    const Point origin = copy_.origin;
    hold.unlock();
    return warp_({to.x + origin.x, to.y + origin.y});
}

// The active window is read outside focusLock_ because activeWindow may wait up to the answer
// time-out; told_ shows whether tellFocus ran meanwhile. An empty listener clears it and is told
// nothing.
void KWinWindows::setFocusListener(FocusListener listener) {
    std::uint64_t toldBefore = 0;
    {
        std::lock_guard hold(focusLock_);
        listener_ = std::move(listener);
        if (!listener_) {
            return;
        }
        toldBefore = told_;
    }
    const auto active = activeWindow();
    std::lock_guard hold(focusLock_);
    // A push that came meanwhile is newer than what was read.
    if (listener_ && told_ == toldBefore) {
        listener_(active);
    }
}

// Always true; the listener is called only from tellWindows.
bool KWinWindows::setWindowsListener(WindowsListener listener) {
    std::lock_guard hold(focusLock_);
    windowsListener_ = std::move(listener);
    return true;
}

// Listeners run while focusLock_ is held.
void KWinWindows::tellWindows() {
    std::lock_guard hold(focusLock_);
    if (windowsListener_) {
        windowsListener_();
    }
}

// A new listener hears at once where keys last went.
void KWinWindows::setKeysListener(KeysListener listener) {
    std::lock_guard hold(focusLock_);
    keysListener_ = std::move(listener);
    if (keysListener_) {
        keysListener_(keysToWayland_);
    }
}

// The value is kept so setKeysListener can tell a listener set later.
void KWinWindows::tellKeys(bool toWayland) {
    std::lock_guard hold(focusLock_);
    keysToWayland_ = toWayland;
    if (keysListener_) {
        keysListener_(toWayland);
    }
}

// Each push advances told_, which setFocusListener compares against.
void KWinWindows::tellFocus(const std::optional<CompositorWindow>& active) {
    std::lock_guard hold(focusLock_);
    ++told_;
    if (listener_) {
        listener_(active);
    }
}

// calls_ lets one command through at a time, so each answer to "Next" carries exactly one order,
// matched back by its token.
std::optional<nlohmann::json> KWinWindows::command(nlohmann::json order) {
    std::lock_guard serial(calls_);
    const std::string token = std::to_string(nextToken_++);
    order["token"] = token;
    std::unique_lock hold(lock_);
    // Without a script that collects, a silent KWin fails at once rather than at every call's time-out.
    if (!collecting_ && silent_) {
        return std::nullopt;
    }
    // Stopping also ends the wait, but with no held call it fails like a time-out.
    if (!changed_.wait_for(hold, options_.answerTimeout, [&] { return collecting_ || stopping_; }) ||
        !collecting_) {
        hold.unlock();
        unanswered(
            fmt::format("its script did not ask for commands within {} ms", options_.answerTimeout.count()));
        return std::nullopt;
    }
    // Taking the call out of collecting_ keeps the serve thread from answering it with an empty
    // list.
    DbusMessage call = std::move(*collecting_);
    collecting_.reset();
    // Registered before answering, so takeAnswer keeps the answer even if it comes before the wait
    // begins.
    waiting_.insert(token);
    hold.unlock();
    // The order goes out as a one-element JSON array, the list form the script reads.
    const auto sent = bus_.answer(call, [orders = nlohmann::json::array({order}).dump()](sd_bus_message* m) {
        return sd_bus_message_append(m, "s", orders.c_str());
    });
    hold.lock();
    if (sent) {
        changed_.wait_for(hold, options_.answerTimeout, [&] { return answers_.contains(token); });
    }
    // Extracting removes the answer so answers_ does not grow; an answer arriving after this is
    // dropped by takeAnswer.
    waiting_.erase(token);
    auto answer = answers_.extract(token);
    hold.unlock();
    if (!answer) {
        unanswered(sent
                       ? fmt::format("its script did not answer within {} ms", options_.answerTimeout.count())
                       : sent.error());
        return std::nullopt;
    }
    // A literal null parses and is returned, which write reads as a gone window.
    auto parsed = nlohmann::json::parse(answer.mapped(), nullptr, false);
    if (parsed.is_discarded()) {
        log_.append("KWin: its script answered something that is not JSON");
        return std::nullopt;
    }
    return parsed;
}

// Needs hold locked; on false it returns with hold unlocked. A silent KWin is not waited for.
bool KWinWindows::awaitCopy(std::unique_lock<std::mutex>& hold) {
    if (copy_.known) {
        return true;
    }
    if (!silent_ && changed_.wait_for(hold, options_.answerTimeout, [this] { return copy_.known; })) {
        return true;
    }
    hold.unlock();
    unanswered(fmt::format("its script did not report within {} ms", options_.answerTimeout.count()));
    return false;
}

// Writes the script into the folder as its name plus ".js", then asks KWin to load it under that
// name; a negative id means KWin refused.
tl::expected<void, std::string> KWinWindows::load(const std::string& text) {
    if (folder_.empty()) {
        return tl::unexpected(std::string("no folder to write its script to"));
    }
    const auto path = folder_ / (scriptName_ + ".js");
    {
        std::ofstream file(path);
        file << text;
        if (!file.flush()) {
            return tl::unexpected("cannot write its script to " + path.string());
        }
    }
    std::int32_t id = -1;
    const auto loaded = bus_.call(
        loadScriptMethod,
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", path.c_str(), scriptName_.c_str()); },
        [&id](sd_bus_message* m) { return sd_bus_message_read(m, "i", &id); }, options_.answerTimeout);
    if (!loaded || id < 0) {
        return tl::unexpected(loaded ? std::string("it did not load the script") : loaded.error());
    }
    // Not "run" on the script's own object: KWin 5.27 numbers a script by how many are loaded, so after an
    // unload a new script can get the number of one still loaded (a script left behind by a program that
    // was killed), and "run" there runs that one. Starting runs every loaded script that is not running.
    const auto ran = bus_.call(startScriptsMethod, {}, {}, options_.answerTimeout);
    // A script loaded but not started is unloaded, so it is not left behind.
    if (!ran) {
        unload();
        return tl::unexpected(ran.error());
    }
    return {};
}

// Unloads by name; the result is ignored, since there may be nothing loaded.
void KWinWindows::unload() {
    bus_.call(
        unloadScriptMethod,
        [this](sd_bus_message* m) { return sd_bus_message_append(m, "s", scriptName_.c_str()); }, {},
        options_.answerTimeout);
}

// Only the change into silence is logged; takeState and takeAnswer end it.
void KWinWindows::unanswered(const std::string& why) {
    if (!silent_.exchange(true)) {
        log_.append(fmt::format("KWin: no answer from its scripting ({}); {} until it answers", why,
                                options_.withoutAnswers));
    }
}

// Needs lock_ held; the pointer holds only until copy_ next changes.
const CompositorWindow* KWinWindows::findLocked(CompositorWindowId id) const {
    const auto found = std::ranges::find(copy_.windows, id, &CompositorWindow::id);
    return found == copy_.windows.end() ? nullptr : &*found;
}

// Bumps the counter, drops any tiled entry for this window and adds it again if still tiled, then
// replaces or appends. True for a new window or a new pid or app, the only changes that make
// callers tell the windows listener.
bool KWinWindows::putLocked(CompositorWindow window, const nlohmann::json& described) {
    ++copy_.changes;
    std::erase_if(copy_.tiled, [&window](const auto& tiled) { return tiled.second == window.id; });
    if (const auto x11Window = tiledX11Window(described)) {
        copy_.tiled[*x11Window] = window.id;
    }
    const auto found = std::ranges::find(copy_.windows, window.id, &CompositorWindow::id);
    if (found == copy_.windows.end()) {
        copy_.windows.push_back(std::move(window));
        return true;
    }
    const bool ownerChanged = found->pid != window.pid || found->applicationId != window.applicationId;
    *found = std::move(window);
    return ownerChanged;
}

std::optional<CompositorWindow> KWinWindows::windowOf(const nlohmann::json& described) {
    // A description that is not an object or lacks an id gives no window.
    const std::string kwinId = described.is_object() ? text(described, "id") : std::string();
    if (kwinId.empty()) {
        return std::nullopt;
    }
    const std::string applicationId = text(described, "app");
    return CompositorWindow{.id = idOf(kwinId),
                            .pid = windowOwner(processOf(kwinId, described), applicationId),
                            .applicationId = applicationId,
                            .title = text(described, "title"),
                            .frame = frameOf(described),
                            .minimized = flag(described, "minimized"),
                            .fullScreen = flag(described, "fullScreen")};
}

// KWin's pid when positive; otherwise, for an X11 window with Xwayland enabled, the client's
// process as Xwayland knows it, cached per KWin id.
ProcessId KWinWindows::processOf(const std::string& kwinId, const nlohmann::json& described) {
    const auto told = static_cast<ProcessId>(number(described, "pid"));
    const auto xid = static_cast<std::int64_t>(number(described, "xid"));
    if (told > 0 || !options_.xwayland || xid <= 0 || xid > std::numeric_limits<std::uint32_t>::max()) {
        return told;
    }
    {
        std::lock_guard hold(idsLock_);
        if (const auto found = xwaylandProcesses_.find(kwinId); found != xwaylandProcesses_.end()) {
            return found->second;
        }
    }
    // Not kept while unknown: Xwayland may not be reached yet.
    const auto process = xwayland_.processOf(static_cast<std::uint32_t>(xid));
    if (!process) {
        return 0;
    }
    std::lock_guard hold(idsLock_);
    xwaylandProcesses_.insert_or_assign(kwinId, *process);
    return *process;
}

// Numbers count up from 1 in the order KWin ids are first seen: the size is read before the
// insert, so the first id gets 1. Both maps only grow, so a number is never reused.
CompositorWindowId KWinWindows::idOf(const std::string& kwinId) {
    std::lock_guard hold(idsLock_);
    const auto [found, added] = ids_.try_emplace(kwinId, ids_.size() + 1);
    if (added) {
        kwinIds_.emplace(found->second, kwinId);
    }
    return found->second;
}

std::optional<std::string> KWinWindows::kwinIdOf(CompositorWindowId id) {
    std::lock_guard hold(idsLock_);
    const auto found = kwinIds_.find(id);
    return found == kwinIds_.end() ? std::nullopt : std::optional(found->second);
}

// Builds a whole new copy outside the lock and swaps it in, so readers never see half a state.
tl::expected<void, std::string> KWinWindows::takeState(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto state = jsonArgument(call);
    if (!state || !state->is_object()) {
        return tl::unexpected(std::string("expected KWin's state"));
    }
    Copy copy{.known = true};
    for (const auto& described : state->value("windows", nlohmann::json::array())) {
        if (auto window = windowOf(described)) {
            if (const auto x11Window = tiledX11Window(described)) {
                copy.tiled[*x11Window] = window->id;
            }
            copy.windows.push_back(std::move(*window));
        }
    }
    if (const auto origin = state->find("origin"); origin != state->end() && origin->is_object()) {
        copy.origin = {number(*origin, "x"), number(*origin, "y")};
    }
    if (const std::string active = text(*state, "active"); !active.empty()) {
        copy.active = idOf(active);
    }
    for (const auto& screen : state->value("screens", nlohmann::json::array())) {
        // Only the first screen gets true, since the list is empty just then; the script lists the
        // primary first.
        copy.screens.push_back({text(screen, "name"), frameOf(screen),
                                Rect(number(screen, "usableX"), number(screen, "usableY"),
                                     number(screen, "usableWidth"), number(screen, "usableHeight")),
                                copy.screens.empty()});
    }
    std::optional<CompositorWindow> newlyActive;
    bool focusMoved = false;
    {
        std::lock_guard hold(lock_);
        // The first state always counts as a focus move, so listeners hear the active window once
        // a copy exists.
        focusMoved = !copy_.known || copy_.active != copy.active;
        // Continuing the counter rather than restarting it lets a waiting write see this as a
        // change.
        copy.changes = copy_.changes + 1;
        copy_ = std::move(copy);
        if (const CompositorWindow* active = copy_.active ? findLocked(*copy_.active) : nullptr) {
            newlyActive = *active;
        }
    }
    changed_.notify_all();
    tellWindows();
    // Any state ends silence.
    if (silent_.exchange(false)) {
        log_.append("KWin: answers again");
    }
    if (focusMoved) {
        tellFocus(newlyActive);
    }
    return {};
}

// A single window's change is merged into the copy; windows listeners hear of it only when the
// window is new or its owner changed.
tl::expected<void, std::string> KWinWindows::takeWindow(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto described = jsonArgument(call);
    auto window = described ? windowOf(*described) : std::nullopt;
    if (!window) {
        return tl::unexpected(std::string("expected a window"));
    }
    bool ownersChanged = false;
    {
        std::lock_guard hold(lock_);
        ownersChanged = putLocked(std::move(*window), *described);
    }
    changed_.notify_all();
    if (ownersChanged) {
        tellWindows();
    }
    return {};
}

// Null or anything not a window means no window is active; the focus listener is told every time.
tl::expected<void, std::string> KWinWindows::takeFocus(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto described = jsonArgument(call);
    if (!described) {
        return tl::unexpected(described.error());
    }
    const auto active = windowOf(*described);
    {
        std::lock_guard hold(lock_);
        copy_.active = active ? std::optional(active->id) : std::nullopt;
        ++copy_.changes;
    }
    changed_.notify_all();
    tellFocus(active);
    return {};
}

// Anything but a JSON boolean is refused and nothing is told.
tl::expected<void, std::string> KWinWindows::takeKeys(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto toWayland = jsonArgument(call);
    if (!toWayland || !toWayland->is_boolean()) {
        return tl::unexpected(std::string("expected true or false"));
    }
    tellKeys(toWayland->get<bool>());
    return {};
}

tl::expected<void, std::string> KWinWindows::takeAnswer(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto token = stringArgument(call);
    // The second string is read only after the token was read, as the message's order requires.
    const auto answer = token ? stringArgument(call) : token;
    if (!answer) {
        return tl::unexpected(answer.error());
    }
    // A window's description right after the command is at least as new as the last push.
    const auto described = nlohmann::json::parse(*answer, nullptr, false);
    auto window = windowOf(described);
    bool ownersChanged = false;
    {
        std::lock_guard hold(lock_);
        // A window is merged only once a state has come, so it does not seed an otherwise empty
        // copy.
        if (window && copy_.known) {
            ownersChanged = putLocked(std::move(*window), described);
        }
        // Answers to tokens no command waits for any more are dropped.
        if (waiting_.contains(*token)) {
            answers_[*token] = *answer;
        }
    }
    changed_.notify_all();
    if (ownersChanged) {
        tellWindows();
    }
    if (silent_.exchange(false)) {
        log_.append("KWin: answers again");
    }
    return {};
}

// A newer "Next" replaces any call held before and restarts the 20 s count.
void KWinWindows::takeNext(DbusMessage call) {
    if (!fromKWin(call.get())) {
        return; // left unanswered: only KWin's script collects commands
    }
    {
        std::lock_guard hold(lock_);
        collecting_ = std::move(call);
        collectingSince_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

// Drops the copy, so readers wait for the new KWin's state, and drops the held call, which
// belonged to the old script; a non-empty owner asks the serve thread to load the script again.
void KWinWindows::kwinOwnerChanged(const std::string& owner) {
    {
        std::lock_guard hold(lock_);
        owner_ = owner;
        copy_ = Copy{.changes = copy_.changes + 1};
        collecting_.reset();
        reload_ = !owner_.empty();
    }
    xwayland_.lookAgain();
    changed_.notify_all();
    tellWindows();
    tellKeys(true); // until the script in the next KWin says otherwise
}

// Only the current owner of KWin's name is taken to be KWin.
bool KWinWindows::fromKWin(sd_bus_message* call) {
    const char* sender = sd_bus_message_get_sender(call);
    return sender && sender == kwinOwner();
}

// On the bus service's thread.
std::string KWinWindows::kwinOwner() {
    {
        // The cached owner is used when known; otherwise it is asked of the bus with lock_
        // released and kept.
        std::lock_guard hold(lock_);
        if (!owner_.empty()) {
            return owner_;
        }
    }
    const std::string owner = bus_.ownerOf(kwinService);
    std::lock_guard hold(lock_);
    owner_ = owner;
    return owner_;
}

} // namespace fw
