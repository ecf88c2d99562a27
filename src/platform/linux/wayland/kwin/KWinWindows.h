#pragma once

#include "log/EventLog.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorWindows.h"
#include "platform/linux/wayland/kwin/KWinScripts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

namespace fw {

// KWin's window channel: each question is a small script loaded over D-Bus (org.kde.kwin.Scripting), run,
// and unloaded once it has answered by calling back the program's bus service; one more script stays
// loaded and tells of every change of the active window. The script names follow KWin's version. KWin's
// windows are numbered in the order the channel first meets them. A write is read back until KWin has
// carried it out (a Wayland client's new frame or full screen shows a call later than an X11 client's).
// When KWin does not answer within its time the call fails and the activity log says so once, until KWin
// answers again. KWin's scripting cannot move the pointer: a warp is refused, and said so once.
class KWinWindows final : public CompositorWindows {
public:
    struct Options {
        std::chrono::milliseconds answerTimeout = std::chrono::seconds(1);
        // How long a write waits for KWin to carry it out.
        std::chrono::milliseconds settleTimeout = std::chrono::seconds(1);
        // Where the scripts are written for KWin to read, in a fresh folder removed at the end; by default
        // the user's runtime folder, which KWin sees as the program does.
        std::filesystem::path scriptFolder{};
    };

    // Asks KWin for its version and loads the focus script.
    KWinWindows(EventLog& log, BusService& bus, Options options);
    KWinWindows(EventLog& log, BusService& bus)
        : KWinWindows(log, bus, Options{}) {}
    ~KWinWindows() override;
    KWinWindows(const KWinWindows&) = delete;
    KWinWindows& operator=(const KWinWindows&) = delete;

    KWinApi api() const { return api_; }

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
    void setFocusListener(FocusListener listener) override;

private:
    using Script = std::function<std::string(const std::string& token)>;
    using WindowScript = std::function<std::string(const std::string& token, const std::string& kwinId)>;

    // Runs the script and waits for its answer; nothing when KWin does not answer.
    std::optional<nlohmann::json> ask(const Script& script);
    // Loads the script under name and runs it; KWin's number for it, or why not.
    tl::expected<int, std::string> load(const std::string& text, const std::string& name);
    void unload(const std::string& name);
    void unanswered(const std::string& why);
    // The window's description after the script ran on it: gone when KWin no longer has it.
    WindowResult<nlohmann::json> askWindow(CompositorWindowId id, const WindowScript& script);
    // Runs a write, then reads the window again until done says KWin carried it out. When the time is up
    // first, the write was refused, or with anyAtTheEnd done as far as the window allowed.
    WindowResult<nlohmann::json>
    settle(CompositorWindowId id, const WindowScript& write,
           const std::function<bool(const nlohmann::json& now, const nlohmann::json& before)>& done,
           bool anyAtTheEnd = false);
    // A write whose outcome is that the window's flag of that name has the wanted value.
    WindowResult<void> settleFlag(CompositorWindowId id, const char* name, bool wanted,
                                  const WindowScript& write);
    std::optional<CompositorWindow> windowOf(const nlohmann::json& described);
    CompositorWindowId idOf(const std::string& kwinId);
    std::optional<std::string> kwinIdOf(CompositorWindowId id);
    // On the bus service's thread: KWin's calls back.
    tl::expected<void, std::string> takeAnswer(sd_bus_message* call);
    tl::expected<void, std::string> takeFocus(sd_bus_message* call);
    bool fromKWin(sd_bus_message* call);
    std::string kwinOwner();

    EventLog& log_;
    BusService& bus_;
    Options options_;
    std::filesystem::path folder_;
    KWinApi api_ = KWinApi::plasma5;
    std::optional<KWinScripts> scripts_;
    OnceNotice noWarp_;
    std::atomic<bool> silent_ = false; // whether KWin left the last call unanswered
    std::mutex calls_;                 // serialises the calls
    std::uint64_t nextToken_ = 1;      // guarded by calls_

    std::mutex answersLock_; // guards everything below it up to the next lock
    std::condition_variable answered_;
    std::set<std::string> waiting_;
    std::map<std::string, std::string> answers_;
    std::string owner_; // KWin's unique name on the bus, the only caller taken

    std::mutex idsLock_; // guards ids_ and kwinIds_
    std::map<std::string, CompositorWindowId> ids_;
    std::map<CompositorWindowId, std::string> kwinIds_;

    std::mutex focusLock_; // guards listener_ and pushes_
    FocusListener listener_;
    std::uint64_t pushes_ = 0;

    std::string focusScript_; // the name the focus script is loaded under; empty when it is not
    BusService::Subscription answerService_, focusService_;
};

} // namespace fw
