#include "platform/linux/wayland/kwin/KWinWindows.h"

#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <regex>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace fw {

namespace {

constexpr const char* kwinService = "org.kde.KWin";
constexpr DbusMethod loadScript{kwinService, "/Scripting", "org.kde.kwin.Scripting", "loadScript"};
constexpr DbusMethod unloadScript{kwinService, "/Scripting", "org.kde.kwin.Scripting", "unloadScript"};
constexpr DbusMethod supportInformation{kwinService, "/KWin", "org.kde.KWin", "supportInformation"};
constexpr DbusMethod nameOwner{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetNameOwner"};
constexpr const char* callbackPath = "/org/fernwright/Fernwright/KWin";
constexpr const char* callbackInterface = "org.fernwright.Fernwright.KWin";

// Between two reads of a write's outcome: KWin needs a frame or two to hear back from the client.
constexpr auto settlePause = std::chrono::milliseconds(5);

double number(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0;
}

bool flag(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::string text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Rect frameOf(const nlohmann::json& described) {
    return {number(described, "x"), number(described, "y"), number(described, "width"),
            number(described, "height")};
}

// KWin keeps frames in whole pixels.
bool sameFrame(const Rect& a, const Rect& b) {
    return std::lround(a.minX()) == std::lround(b.minX()) && std::lround(a.minY()) == std::lround(b.minY()) &&
           std::lround(a.width()) == std::lround(b.width()) &&
           std::lround(a.height()) == std::lround(b.height());
}

// Reads one string argument of a call.
tl::expected<std::string, std::string> stringArgument(sd_bus_message* call) {
    const char* value = nullptr;
    if (sd_bus_message_read(call, "s", &value) < 0 || !value) {
        return tl::unexpected(std::string("expected a string"));
    }
    return std::string(value);
}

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

} // namespace

KWinWindows::KWinWindows(EventLog& log, BusService& bus, Options options)
    : log_(log)
    , bus_(bus)
    , options_(std::move(options))
    , folder_(freshFolder(options_.scriptFolder))
    , noWarp_(log, "KWin: its scripting cannot move the pointer, so a pointer move is refused") {
    std::string version;
    const auto asked = bus_.call(supportInformation, {}, [&version](sd_bus_message* m) {
        const char* information = nullptr;
        const int result = sd_bus_message_read(m, "s", &information);
        std::smatch found;
        const std::string all = information ? information : "";
        if (std::regex_search(all, found, std::regex("KWin version: ([0-9.]+)"))) {
            version = found[1];
        }
        return result;
    });
    if (!asked) {
        unanswered(asked.error());
    }
    api_ = kwinApiOfVersion(version);
    scripts_.emplace(api_, KWinCallback{bus_.uniqueName(), callbackPath, callbackInterface});
    answerService_ = bus_.serve(callbackPath, callbackInterface, "Answer",
                                [this](sd_bus_message* call, sd_bus_message*) { return takeAnswer(call); });
    focusService_ = bus_.serve(callbackPath, callbackInterface, "Focus",
                               [this](sd_bus_message* call, sd_bus_message*) { return takeFocus(call); });
    const std::string name = fmt::format("fernwright-focus-{}", ::getpid());
    if (load(scripts_->focusWatch(), name)) {
        focusScript_ = name;
    }
}

KWinWindows::~KWinWindows() {
    if (!focusScript_.empty()) {
        unload(focusScript_);
    }
    std::error_code ignored;
    if (!folder_.empty()) {
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<CompositorWindow> KWinWindows::windows() {
    std::lock_guard hold(calls_);
    const auto answer = ask([this](const std::string& token) { return scripts_->windows(token); });
    std::vector<CompositorWindow> windows;
    if (answer && answer->is_object() && answer->contains("windows") && (*answer)["windows"].is_array()) {
        for (const auto& described : (*answer)["windows"]) {
            if (auto window = windowOf(described)) {
                windows.push_back(std::move(*window));
            }
        }
    }
    return windows;
}

std::optional<CompositorWindow> KWinWindows::activeWindow() {
    std::lock_guard hold(calls_);
    const auto answer = ask([this](const std::string& token) { return scripts_->activeWindow(token); });
    return answer ? windowOf(*answer) : std::nullopt;
}

WindowResult<CompositorWindow> KWinWindows::window(CompositorWindowId id) {
    std::lock_guard hold(calls_);
    return askWindow(id, [this](const std::string& token,
                                const std::string& kwinId) { return scripts_->window(token, kwinId); })
        .and_then([this](const nlohmann::json& described) -> WindowResult<CompositorWindow> {
            auto window = windowOf(described);
            return window ? WindowResult<CompositorWindow>(std::move(*window))
                          : tl::unexpected(WindowFault::gone);
        });
}

WindowResult<void> KWinWindows::setFrame(CompositorWindowId id, const Rect& frame) {
    std::lock_guard hold(calls_);
    // Done when the window has the frame, or has settled on another one KWin or the client chose (a
    // terminal keeps to its character cells); when the time is up, the frame is what the window allows.
    std::optional<Rect> last;
    return settle(
               id,
               [this, &frame](const std::string& token, const std::string& kwinId) {
                   return scripts_->setFrame(token, kwinId, frame);
               },
               [&](const nlohmann::json& now, const nlohmann::json& before) {
                   const Rect read = frameOf(now);
                   const bool stayed = last && sameFrame(*last, read) && !sameFrame(read, frameOf(before));
                   last = read;
                   return sameFrame(read, frame) || stayed;
               },
               true)
        .map([](const nlohmann::json&) {});
}

WindowResult<void> KWinWindows::setMinimized(CompositorWindowId id, bool minimized) {
    std::lock_guard hold(calls_);
    return settleFlag(id, "minimized", minimized,
                      [this, minimized](const std::string& token, const std::string& kwinId) {
                          return scripts_->setMinimized(token, kwinId, minimized);
                      });
}

WindowResult<void> KWinWindows::setFullScreen(CompositorWindowId id, bool fullScreen) {
    std::lock_guard hold(calls_);
    return settleFlag(id, "fullScreen", fullScreen,
                      [this, fullScreen](const std::string& token, const std::string& kwinId) {
                          return scripts_->setFullScreen(token, kwinId, fullScreen);
                      });
}

WindowResult<void> KWinWindows::activate(CompositorWindowId id) {
    std::lock_guard hold(calls_);
    return settleFlag(id, "active", true, [this](const std::string& token, const std::string& kwinId) {
        return scripts_->activate(token, kwinId);
    });
}

WindowResult<void> KWinWindows::settleFlag(CompositorWindowId id, const char* name, bool wanted,
                                           const WindowScript& write) {
    return settle(id, write,
                  [name, wanted](const nlohmann::json& now, const nlohmann::json&) {
                      return flag(now, name) == wanted;
                  })
        .map([](const nlohmann::json&) {});
}

std::optional<Point> KWinWindows::cursor() {
    std::lock_guard hold(calls_);
    const auto answer = ask([this](const std::string& token) { return scripts_->cursor(token); });
    if (!answer || !answer->is_object()) {
        return std::nullopt;
    }
    return Point{number(*answer, "x"), number(*answer, "y")};
}

bool KWinWindows::warpCursor(Point) {
    noWarp_.tell();
    return false;
}

std::vector<CompositorScreen> KWinWindows::screens() {
    std::lock_guard hold(calls_);
    const auto answer = ask([this](const std::string& token) { return scripts_->screens(token); });
    std::vector<CompositorScreen> screens;
    if (!answer || !answer->is_array()) {
        return screens;
    }
    for (const auto& screen : *answer) {
        screens.push_back({text(screen, "name"), frameOf(screen),
                           Rect(number(screen, "usableX"), number(screen, "usableY"),
                                number(screen, "usableWidth"), number(screen, "usableHeight")),
                           screens.empty()});
    }
    return screens;
}

void KWinWindows::setFocusListener(FocusListener listener) {
    std::uint64_t pushesBefore = 0;
    {
        std::lock_guard hold(focusLock_);
        listener_ = std::move(listener);
        if (!listener_) {
            return;
        }
        pushesBefore = pushes_;
    }
    const auto active = activeWindow();
    std::lock_guard hold(focusLock_);
    // A push that came meanwhile is newer than what was asked.
    if (listener_ && pushes_ == pushesBefore) {
        listener_(active);
    }
}

std::optional<nlohmann::json> KWinWindows::ask(const Script& script) {
    const std::string token = fmt::format("{}-{}", ::getpid(), nextToken_++);
    {
        std::lock_guard hold(answersLock_);
        waiting_.insert(token);
    }
    const std::string name = "fernwright-" + token;
    const auto loaded = load(script(token), name);
    std::unique_lock waiting(answersLock_);
    if (loaded) {
        answered_.wait_for(waiting, options_.answerTimeout, [&] { return answers_.contains(token); });
    }
    waiting_.erase(token);
    const auto answer = answers_.extract(token);
    waiting.unlock();
    if (loaded) {
        unload(name);
    }
    if (!answer) {
        unanswered(loaded
                       ? fmt::format("its script did not answer within {} ms", options_.answerTimeout.count())
                       : loaded.error());
        return std::nullopt;
    }
    if (silent_.exchange(false)) {
        log_.append("KWin: answers again");
    }
    auto parsed = nlohmann::json::parse(answer.mapped(), nullptr, false);
    if (parsed.is_discarded()) {
        log_.append("KWin: its script answered something that is not JSON");
        return std::nullopt;
    }
    return parsed;
}

tl::expected<int, std::string> KWinWindows::load(const std::string& text, const std::string& name) {
    if (folder_.empty()) {
        return tl::unexpected(std::string("no folder to write its scripts to"));
    }
    const auto path = folder_ / (name + ".js");
    {
        std::ofstream file(path);
        file << text;
        if (!file.flush()) {
            return tl::unexpected("cannot write its script to " + path.string());
        }
    }
    std::int32_t id = -1;
    const auto loaded = bus_.call(
        loadScript,
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "ss", path.c_str(), name.c_str()); },
        [&id](sd_bus_message* m) { return sd_bus_message_read(m, "i", &id); }, options_.answerTimeout);
    if (!loaded || id < 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return tl::unexpected(loaded ? std::string("it did not load the script") : loaded.error());
    }
    const std::string object = scripts_->objectPath(id);
    const auto ran = bus_.call(DbusMethod{kwinService, object.c_str(), "org.kde.kwin.Script", "run"}, {}, {},
                               options_.answerTimeout);
    if (!ran) {
        unload(name);
        return tl::unexpected(ran.error());
    }
    return id;
}

void KWinWindows::unload(const std::string& name) {
    bus_.call(
        unloadScript, [&name](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); }, {},
        options_.answerTimeout);
    std::error_code ignored;
    std::filesystem::remove(folder_ / (name + ".js"), ignored);
}

void KWinWindows::unanswered(const std::string& why) {
    if (!silent_.exchange(true)) {
        log_.append("KWin: no answer from its scripting (" + why + "); window actions fail until it answers");
    }
    // KWin may have started again under another name.
    std::lock_guard hold(answersLock_);
    owner_.clear();
}

WindowResult<nlohmann::json> KWinWindows::askWindow(CompositorWindowId id, const WindowScript& script) {
    const auto kwinId = kwinIdOf(id);
    if (!kwinId) {
        return tl::unexpected(WindowFault::gone);
    }
    const auto answer = ask([&](const std::string& token) { return script(token, *kwinId); });
    if (!answer) {
        return tl::unexpected(WindowFault::refused);
    }
    if (!answer->is_object()) {
        return tl::unexpected(WindowFault::gone);
    }
    return *answer;
}

WindowResult<nlohmann::json>
KWinWindows::settle(CompositorWindowId id, const WindowScript& write,
                    const std::function<bool(const nlohmann::json& now, const nlohmann::json& before)>& done,
                    bool anyAtTheEnd) {
    const auto before = askWindow(id, write);
    if (!before) {
        return before;
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.settleTimeout;
    auto now = before;
    while (!done(*now, *before)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return anyAtTheEnd ? now : tl::unexpected(WindowFault::refused);
        }
        std::this_thread::sleep_for(settlePause);
        now = askWindow(id, [this](const std::string& token, const std::string& kwinId) {
            return scripts_->window(token, kwinId);
        });
        if (!now) {
            return now;
        }
    }
    return now;
}

std::optional<CompositorWindow> KWinWindows::windowOf(const nlohmann::json& described) {
    const std::string kwinId = described.is_object() ? text(described, "id") : std::string();
    if (kwinId.empty()) {
        return std::nullopt;
    }
    return CompositorWindow{.id = idOf(kwinId),
                            .pid = static_cast<ProcessId>(number(described, "pid")),
                            .applicationId = text(described, "app"),
                            .title = text(described, "title"),
                            .frame = frameOf(described),
                            .minimized = flag(described, "minimized"),
                            .fullScreen = flag(described, "fullScreen")};
}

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

tl::expected<void, std::string> KWinWindows::takeAnswer(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto token = stringArgument(call);
    const auto answer = token ? stringArgument(call) : token;
    if (!answer) {
        return tl::unexpected(answer.error());
    }
    std::lock_guard hold(answersLock_);
    if (waiting_.contains(*token)) {
        answers_[*token] = *answer;
        answered_.notify_all();
    }
    return {};
}

tl::expected<void, std::string> KWinWindows::takeFocus(sd_bus_message* call) {
    if (!fromKWin(call)) {
        return tl::unexpected(std::string("only KWin answers here"));
    }
    const auto described = stringArgument(call);
    if (!described) {
        return tl::unexpected(described.error());
    }
    const auto active = windowOf(nlohmann::json::parse(*described, nullptr, false));
    std::lock_guard hold(focusLock_);
    ++pushes_;
    if (listener_) {
        listener_(active);
    }
    return {};
}

bool KWinWindows::fromKWin(sd_bus_message* call) {
    const char* sender = sd_bus_message_get_sender(call);
    return sender && sender == kwinOwner();
}

// On the bus service's thread.
std::string KWinWindows::kwinOwner() {
    {
        std::lock_guard hold(answersLock_);
        if (!owner_.empty()) {
            return owner_;
        }
    }
    std::string owner;
    bus_.call(
        nameOwner, [](sd_bus_message* m) { return sd_bus_message_append(m, "s", kwinService); },
        [&owner](sd_bus_message* m) {
            const char* name = nullptr;
            const int result = sd_bus_message_read(m, "s", &name);
            owner = name ? name : "";
            return result;
        });
    std::lock_guard hold(answersLock_);
    owner_ = owner;
    return owner_;
}

} // namespace fw
