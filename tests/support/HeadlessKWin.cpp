/*
 * Runs a copy of kwin_wayland in virtual mode on a private bus, with its own runtime and home
 * folders. The constructor prepares the folders, an optional kxkbrc and the binary copy, then
 * stores argv and the environment so that start can spawn KWin and restart can spawn it again the
 * same way. For Xwayland it reserves an X display number itself: a lock file, an abstract socket
 * held without listening, and a file-system socket that listens and is named to KWin as fd 3.
 * awaitReady polls until the Wayland socket exists and org.kde.KWin has an owner, then checks that
 * the X server answers. The destructor closes the sockets and removes the display's files.
 */
#include "support/HeadlessKWin.h"

#include "platform/linux/dbus/SdBus.h"
#include "support/Eventually.h"

#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace fw {

namespace {

constexpr const char* kwinBinary = "/usr/bin/kwin_wayland";

// A Unix socket bound to path (abstract when it starts with a zero byte); -1 when the name is taken.
int boundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    // The length counts exactly the path's bytes and no terminating zero, which abstract names
    // need: "\0/tmp/.X11-unix/X123" is 20 bytes after the family field.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

// GetNameOwner fails when nobody owns the name, so an answer means KWin has taken org.kde.KWin. A
// new connection is opened on each call.
bool kwinOnBus(const std::string& address) {
    auto bus = SdBus::session(address);
    if (!bus) {
        return false;
    }
    return bus
        ->call({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner"},
               [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "org.kde.KWin"); })
        .has_value();
}

bool xServerAnswers(const std::string& display) {
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

std::string HeadlessKWin::trustEntry(const std::filesystem::path& executable,
                                     const std::string& waylandInterfaces,
                                     const std::string& dbusInterfaces) {
    return "[Desktop Entry]\nType=Application\nName=Fernwright tests\nExec=" + executable.string() +
           "\nNoDisplay=true\nX-KDE-Wayland-Interfaces=" + waylandInterfaces +
           "\nX-KDE-DBUS-Restricted-Interfaces=" + dbusInterfaces + "\n";
}

// Xwayland is required even when Options::xwayland is false.
std::string HeadlessKWin::missingTools() {
    if (!PrivateDbusSession::missingTools().empty()) {
        return PrivateDbusSession::missingTools();
    }
    if (::access(kwinBinary, F_OK) != 0) {
        return "kwin_wayland is not installed (scripts/deps.sh --tests installs kwin-wayland)";
    }
    if (!installed("Xwayland")) {
        return "Xwayland is not installed (scripts/deps.sh --tests installs xwayland)";
    }
    return "";
}

std::unique_ptr<HeadlessKWin> HeadlessKWin::startIfInstalled(Options options) {
    if (!missingTools().empty()) {
        return nullptr;
    }
    return std::make_unique<HeadlessKWin>(std::move(options));
}

// folder_ is declared before runtime_ and home_, so it exists when they are built from it.
HeadlessKWin::HeadlessKWin(Options options)
    : runtime_(folder_ / "runtime")
    , home_(folder_ / "home") {
    // On a bus failure nothing is started and kwin_ stays empty.
    if (!bus_.failure().empty()) {
        failure_ = bus_.failure();
        return;
    }
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home_);
    // "de,us" gives LayoutList=de,us; the file is written before KWin starts, so KWin reads it at
    // start.
    if (!options.keyboardLayouts.empty()) {
        folder_.put("home/.config/kxkbrc",
                    fmt::format("[Layout]\nLayoutList={}\nUse=true\n", options.keyboardLayouts));
    }
    // The copy carries no file capability, which the sandbox would refuse to grant at exec.
    const auto binary = folder_ / "kwin_wayland";
    std::error_code copied;
    std::filesystem::copy_file(kwinBinary, binary, copied);
    if (copied) {
        failure_ = "cannot copy kwin_wayland: " + copied.message();
        return;
    }
    // --socket names the Wayland socket inside XDG_RUNTIME_DIR, where awaitReady looks for it.
    std::vector<std::string> argv{binary.string(),
                                  "--virtual",
                                  "--no-lockscreen",
                                  "--socket",
                                  waylandDisplay_,
                                  "--width",
                                  std::to_string(options.width),
                                  "--height",
                                  std::to_string(options.height),
                                  "--output-count",
                                  std::to_string(options.outputs)};
    if (options.xwayland) {
        // The display is reserved before KWin starts, so the listening socket can be passed to the
        // new process.
        if (!reserveDisplay()) {
            failure_ = "no free X display number for Xwayland";
            return;
        }
        argv.insert(argv.end(), {"--xwayland", "--xwayland-display", x11Display_, "--xwayland-fd", "3"});
    }
    EnvironmentOverrides environment{{"XDG_RUNTIME_DIR", runtime_.string()},
                                     {"HOME", home_.string()},
                                     {"XDG_CONFIG_HOME", configFolder().string()},
                                     {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
                                     {"WAYLAND_DISPLAY", ""},
                                     {"DISPLAY", ""},
                                     {"QT_QPA_PLATFORM", ""}};
    // The caller's variables come after the defaults.
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    // Kept so restart can spawn the same command; options_ also tells awaitReady whether to check
    // Xwayland.
    argv_ = std::move(argv);
    environment_ = std::move(environment);
    options_ = std::move(options);
    start();
}

void HeadlessKWin::start() {
    // listening_ is -1 without Xwayland.
    kwin_.emplace(argv_, environment_, listening_);
    awaitReady();
}

void HeadlessKWin::restart() {
    kwin_.reset();
    start();
}

HeadlessKWin::~HeadlessKWin() {
    kwin_.reset();
    // Closed only after KWin has ended; -1 means never opened.
    for (const int fd : {listening_, abstractName_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Removes the display's socket file and lock only when a number was reserved.
    if (displayNumber_ >= 0) {
        ::unlink(fmt::format("/tmp/.X11-unix/X{}", displayNumber_).c_str());
        ::unlink(fmt::format("/tmp/.X{}-lock", displayNumber_).c_str());
    }
}

// DISPLAY is empty without Xwayland.
EnvironmentOverrides HeadlessKWin::clientEnvironment(Client client) const {
    return {{"XDG_RUNTIME_DIR", runtime_.string()},
            {"WAYLAND_DISPLAY", waylandDisplay_},
            {"DISPLAY", x11Display_},
            {"GDK_BACKEND", client == Client::wayland ? "wayland" : "x11"},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"HOME", home_.string()}};
}

// Takes a display number as X servers do, by its lock file, then its sockets.
bool HeadlessKWin::reserveDisplay() {
    std::filesystem::create_directories("/tmp/.X11-unix");
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Numbers 100 to 899, chosen at random so parallel suites rarely try the same one.
        const int number = 100 + static_cast<int>(random() % 800);
        const std::string lock = fmt::format("/tmp/.X{}-lock", number);
        // O_EXCL makes the claim atomic: the open fails when any other process holds the lock.
        const int lockFile = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFile < 0) {
            continue;
        }
        // The X lock format: the pid right-aligned in 10 columns, then a newline ("      4242\n").
        const std::string pid = fmt::format("{:>10}\n", ::getpid());
        [[maybe_unused]] const auto written = ::write(lockFile, pid.data(), pid.size());
        ::close(lockFile);
        const std::string path = fmt::format("/tmp/.X11-unix/X{}", number);
        ::unlink(path.c_str()); // a socket left behind by a server that is gone, as the lock was free
        // The abstract name is taken first; if it is held, the file-system socket is not tried.
        abstractName_ = boundSocket(std::string(1, '\0') + path);
        listening_ = abstractName_ >= 0 ? boundSocket(path) : -1;
        if (listening_ >= 0 && ::listen(listening_, 16) == 0) {
            displayNumber_ = number;
            x11Display_ = fmt::format(":{}", number);
            return true;
        }
        // On failure both sockets are closed and the lock removed before the next number is tried.
        for (int* fd : {&listening_, &abstractName_}) {
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        }
        ::unlink(lock.c_str());
    }
    // All 50 numbers were taken or failed.
    return false;
}

void HeadlessKWin::awaitReady() {
    const bool ready = eventually(
        [&] {
            // A dead KWin also ends the wait, so a crash does not cost the full 30 s; the check
            // below tells the two apart.
            return !kwin_->running() ||
                   (std::filesystem::exists(runtime_ / waylandDisplay_) && kwinOnBus(bus_.address()));
        },
        std::chrono::seconds(30));
    if (!kwin_->running() || !ready) {
        failure_ = "kwin_wayland did not come up";
        return;
    }
    // Asked only once, without polling, after KWin itself is ready.
    if (options_.xwayland && !xServerAnswers(x11Display_)) {
        failure_ = "Xwayland did not come up on " + x11Display_;
    }
}

} // namespace fw
