#pragma once

#include "log/EventLog.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/wayland/kwin/KWinScripts.h"
#include "platform/linux/wayland/kwin/XwaylandProcesses.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

namespace fw {

// KWin's window channel: one script, loaded over D-Bus (org.kde.kwin.Scripting) for as long as the channel
// lives, pushes KWin's windows, active window and screens to the program's bus service as they change, so
// that reads are answered from that copy; writes and the cursor go to the script as commands it collects
// with a call the channel answers when it has some. The script names follow KWin's version. KWin's windows
// are numbered in the order the channel first meets them. The program's one instance (the owner of its bus
// name) loads the script under a fixed name, in place of one a killed earlier start left loaded. A write
// waits until the pushes show KWin carried it out (a Wayland client's new frame shows only once the client
// has drawn it). When KWin starts again (its name gets a new owner on the bus), the script is loaded into the
// new one. When KWin does not answer within its time the call fails and the activity log says so once, until
// KWin answers again. KWin's scripting cannot move the pointer: a warp goes through the warp given (KWin's
// fake input), and is refused without one, said so once.
class KWinWindows final : public CompositorWindows {
public:
    struct Options {
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(1);
        // How long a write waits for KWin to carry it out.
        std::chrono::milliseconds settleTimeout = std::chrono::seconds(1);
        // Where the script is written for KWin to read, in a fresh folder removed at the end; by default
        // the user's runtime folder, which KWin sees as the program does.
        std::filesystem::path scriptFolder{};
        // Whether KWin's X11 windows are Xwayland's (KWin on Wayland), whose processes Xwayland tells where
        // KWin does not; with KWin on X11 they are the program's own X server's.
        bool xwayland = true;
        // What fails while KWin does not answer, for the activity log.
        std::string withoutAnswers = "window actions fail";
    };

    // Asks KWin for its version and loads the script.
    KWinWindows(EventLog& log, BusService& bus, Options options);
    KWinWindows(EventLog& log, BusService& bus)
        : KWinWindows(log, bus, Options{}) {}
    ~KWinWindows() override;
    KWinWindows(const KWinWindows&) = delete;
    KWinWindows& operator=(const KWinWindows&) = delete;

    KWinApi api() const { return api_; }

    // Moves the pointer to a point of KWin's global coordinates.
    using Warp = std::function<bool(Point to)>;
    // Set before the channel is used from other threads.
    void setWarp(Warp warp) { warp_ = std::move(warp); }

    std::vector<CompositorWindow> windows() override;
    std::optional<CompositorWindow> activeWindow() override;
    WindowResult<CompositorWindow> window(CompositorWindowId id) override;
    WindowResult<void> setFrame(CompositorWindowId id, const Rect& frame) override;
    WindowResult<void> setMinimized(CompositorWindowId id, bool minimized) override;
    WindowResult<void> setFullScreen(CompositorWindowId id, bool fullScreen) override;
    WindowResult<void> activate(CompositorWindowId id) override;
    std::optional<Point> cursor() override;
    bool warpCursor(Point to) override;
    std::vector<CompositorScreen> screens() override;
    // Takes that X11 window out of the tile KWin holds it in (quick tiling), where KWin refuses every request
    // of its client's to move or resize it, back to the frame it had before; whether it was tiled and left
    // the tile. Answers at once, asking KWin nothing, for a window KWin has not reported tiled.
    bool untile(std::uint32_t x11Window);
    void setFocusListener(FocusListener listener) override;
    bool setWindowsListener(WindowsListener listener) override;
    // Told whether KWin hands its keys to a Wayland client's window (true also while that is not known:
    // before the script's first word, and from KWin's end until the script in the next KWin speaks), at once
    // when set and at every change; on the bus service's thread, or the caller's when set. An empty one
    // clears it.
    using KeysListener = std::function<void(bool toWayland)>;
    void setKeysListener(KeysListener listener);

private:
    // What the script pushed last. Guarded by lock_.
    struct Copy {
        bool known = false; // whether the script has pushed its state since it was loaded
        std::vector<CompositorWindow> windows{}; // bottom first
        std::optional<CompositorWindowId> active{};
        std::vector<CompositorScreen> screens{};
        Point origin{};            // the primary screen's corner in KWin's coordinates
        std::uint64_t changes = 0; // counts the pushes, so that a wait sees whether anything moved
        std::map<std::uint32_t, CompositorWindowId> tiled{}; // by X11 window, those KWin holds in a tile
    };
    // Whether a write is done, seen in the copy: the window now and before the write.
    using Done = std::function<bool(const CompositorWindow& now, const CompositorWindow& before)>;

    tl::expected<void, std::string> load(const std::string& text);
    void unload();
    // Hands the command to the script and waits for its answer; nothing when KWin does not answer.
    std::optional<nlohmann::json> command(nlohmann::json order);
    // Waits, holding lock_, until the script has pushed its state; false (and said so) when it does not.
    bool awaitCopy(std::unique_lock<std::mutex>& hold);
    void unanswered(const std::string& why);
    // Sends the write and waits until done, or, with settledAfterQuiet, until that holds after the window
    // stayed unchanged for a moment. When the time is up, the write was refused unless atTheEnd holds.
    WindowResult<void> write(CompositorWindowId id, nlohmann::json order, const Done& done,
                             const Done& atTheEnd = {}, const Done& settledAfterQuiet = {});
    const CompositorWindow* findLocked(CompositorWindowId id) const;
    // Puts the window's description into the copy, on top when it is new there; whether that changed the
    // windows' owners.
    bool putLocked(CompositorWindow window, const nlohmann::json& described);
    std::optional<CompositorWindow> windowOf(const nlohmann::json& described);
    // The process of the described window: KWin's word, or for an Xwayland window whose client sets no
    // _NET_WM_PID, Xwayland's, asked once per window; 0 when neither knows.
    ProcessId processOf(const std::string& kwinId, const nlohmann::json& described);
    CompositorWindowId idOf(const std::string& kwinId);
    std::optional<std::string> kwinIdOf(CompositorWindowId id);
    // On the bus service's thread: KWin's calls and the bus's word that KWin came or went.
    tl::expected<void, std::string> takeState(sd_bus_message* call);
    tl::expected<void, std::string> takeWindow(sd_bus_message* call);
    tl::expected<void, std::string> takeFocus(sd_bus_message* call);
    tl::expected<void, std::string> takeKeys(sd_bus_message* call);
    tl::expected<void, std::string> takeAnswer(sd_bus_message* call);
    void takeNext(DbusMessage call);
    void kwinOwnerChanged(const std::string& owner);
    void tellFocus(const std::optional<CompositorWindow>& active);
    void tellKeys(bool toWayland);
    void tellWindows();
    bool fromKWin(sd_bus_message* call);
    std::string kwinOwner();
    // The channel's thread: answers a collecting call that waited long enough with no commands (before
    // KWin's own time-out for it ends the script's collecting), and loads the script into a new KWin.
    void serve();

    EventLog& log_;
    BusService& bus_;
    Options options_;
    std::filesystem::path folder_;
    std::string scriptName_;
    KWinApi api_ = KWinApi::plasma5;
    std::optional<KWinScripts> scripts_;
    OnceNotice noWarp_;
    Warp warp_;
    std::atomic<bool> silent_ = false; // whether KWin left the last call unanswered
    std::mutex calls_;                 // serialises the commands
    std::uint64_t nextToken_ = 1;      // guarded by calls_

    std::mutex lock_; // guards everything below it up to the next lock
    std::condition_variable changed_;
    Copy copy_;
    std::set<std::string> waiting_;
    std::map<std::string, std::string> answers_;
    std::optional<DbusMessage> collecting_; // the script's call for work, held until there is some
    std::chrono::steady_clock::time_point collectingSince_;
    std::string owner_; // KWin's unique name on the bus, the only caller taken
    bool reload_ = false;
    bool stopping_ = false;

    std::mutex idsLock_; // guards the three below
    std::map<std::string, CompositorWindowId> ids_;
    std::map<CompositorWindowId, std::string> kwinIds_;
    std::map<std::string, ProcessId> xwaylandProcesses_; // by KWin's id, as Xwayland told them
    XwaylandProcesses xwayland_;

    std::mutex focusLock_; // guards the listeners, told_ and keysToWayland_
    FocusListener listener_;
    WindowsListener windowsListener_;
    KeysListener keysListener_;
    std::uint64_t told_ = 0;
    bool keysToWayland_ = true;

    std::vector<BusService::Subscription> services_;
    std::thread thread_;
};

} // namespace fw
