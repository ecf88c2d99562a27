/*
 * Runs a private Xvfb on a display it picks for itself and sizes its screen to hold every
 * requested monitor, which it declares with xrandr. It can also start a window manager there:
 * metacity, muffin, marco and kwin get a private D-Bus session, and kwin and i3 get a temporary
 * home. Each start step stops at its first failure and records why in failure_. Helpers then run
 * programs on the display, change monitors, and set or delete the first output's EDID.
 */
#include "support/PrivateXServer.h"

#include "base/FileDescriptor.h"
#include "platform/linux/x11/XcbConnection.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <thread>
#include <unistd.h>
#include <xcb/randr.h>

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

// Loaded machines run 8 suites at once: generous, since a healthy server answers far sooner.
constexpr std::chrono::seconds startTimeout{20};

// RandR wants a physical size too; 96 dots per inch.
int millimetres(int pixels) {
    // For example, 1920 pixels give 1920 × 25.4 / 96 = 508 millimetres.
    return static_cast<int>(std::lround(pixels * 25.4 / 96));
}

// xrandr's geometry form: a 1920x1080 monitor at 0,0 gives "1920/508x1080/286+0+0", since 1080 ×
// 25.4 / 96 = 285.75 rounds to 286.
std::string geometry(const XMonitor& m) {
    return fmt::format("{}/{}x{}/{}+{}+{}", m.width, millimetres(m.width), m.height, millimetres(m.height),
                       m.x, m.y);
}

} // namespace

// Xvfb and xrandr are needed in every case, then the chosen manager's program. dbus-daemon is
// needed for every manager that startWindowManager gives a bus. The missing tools are named
// together, for example "Xvfb, openbox not installed (…)".
std::string PrivateXServer::missingTools(WindowManager windowManager) {
    std::vector<std::string> missing;
    for (const char* tool : {"Xvfb", "xrandr"}) {
        if (!installed(tool)) {
            missing.push_back(tool);
        }
    }
    if (windowManager == WindowManager::openbox && !installed("openbox")) {
        missing.push_back("openbox");
    }
    if (windowManager == WindowManager::metacity || windowManager == WindowManager::muffin ||
        windowManager == WindowManager::marco) {
        const char* name = windowManager == WindowManager::metacity ? "metacity"
                           : windowManager == WindowManager::muffin ? "muffin"
                                                                    : "marco";
        if (!installed(name)) {
            missing.push_back(name);
        }
    }
    if (windowManager == WindowManager::kwin && !installed("kwin_x11")) {
        missing.push_back("kwin_x11 (kwin-x11)");
    }
    if (windowManager == WindowManager::i3 && !installed("i3")) {
        missing.push_back("i3 (i3-wm)");
    }
    if (windowManager != WindowManager::none && windowManager != WindowManager::openbox &&
        windowManager != WindowManager::i3 && !installed("dbus-daemon")) {
        missing.push_back("dbus-daemon");
    }
    if (missing.empty()) {
        return "";
    }
    return fmt::format("{} not installed (scripts/deps.sh installs it)", fmt::join(missing, ", "));
}

std::unique_ptr<PrivateXServer> PrivateXServer::startIfInstalled(XServerOptions options) {
    if (!missingTools(options.windowManager).empty()) {
        return nullptr;
    }
    return std::make_unique<PrivateXServer>(std::move(options));
}

// The screen is as large as the requested size and every monitor's far edge. For example,
// 1920x1080 at 0,0 beside 1280x1024 at 1920,0 give 3200x1080. With neither a size nor monitors,
// the screen falls back to 1920x1080.
PrivateXServer::PrivateXServer(XServerOptions options) {
    int width = options.width, height = options.height;
    for (const XMonitor& m : options.screens) {
        width = std::max(width, m.x + m.width);
        height = std::max(height, m.y + m.height);
    }
    if (!startServer(width > 0 ? width : 1920, height > 0 ? height : 1080, options.serverArguments)) {
        return;
    }
    for (std::size_t i = 0; i < options.screens.size(); ++i) {
        // Monitors are named M0, M1 and so on; only the first is tied to the output "screen", and
        // the rest to "none".
        if (!setMonitor(fmt::format("M{}", i), options.screens[i], i == 0 ? "screen" : "none")) {
            failure_ = fmt::format("xrandr could not set monitor M{}", i);
            return;
        }
    }
    // Its result is not checked here: a failure shows only in failure_.
    if (options.windowManager != WindowManager::none) {
        startWindowManager(options.windowManager);
    }
}

// Ends the window manager before its bus and its X server, and removes its home folder only after
// all of them.
PrivateXServer::~PrivateXServer() {
    windowManager_.reset();
    bus_.reset();
    server_.reset();
    home_.reset();
}

bool PrivateXServer::startServer(int width, int height, const std::vector<std::string>& arguments) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "no pipe for Xvfb";
        return false;
    }
    FileDescriptor reading(ends[0]);
    FileDescriptor writing(ends[1]);
    // -displayfd: the server picks a free display and writes its number to descriptor 3; -noreset: it
    // keeps its monitors when its last client leaves.
    std::vector<std::string> argv{
        "Xvfb",      "-displayfd", "3", "-noreset", "-screen", "0", fmt::format("{}x{}x24", width, height),
        "-nolisten", "tcp"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    server_.emplace(argv, EnvironmentOverrides{}, writing.get());
    // With this process's writing end closed, readLine sees end of file if Xvfb dies before
    // writing a display number.
    writing.close();
    const auto number = readLine(reading.get(), startTimeout);
    if (server_->pid() < 0 || !number || number->empty()) {
        failure_ = "Xvfb did not start";
        return false;
    }
    // Xvfb writes only the number, so ":" makes it a display name such as ":1".
    display_ = ":" + *number;
    return true;
}

// An empty path for every manager but kwin, which is the only one given a configuration folder
// here.
std::filesystem::path PrivateXServer::kwinConfigFolder() const {
    return kwin_ ? home_->path() / ".config" : std::filesystem::path();
}

bool PrivateXServer::startWindowManager(WindowManager windowManager) {
    const std::string name = windowManager == WindowManager::openbox    ? "openbox"
                             : windowManager == WindowManager::metacity ? "metacity"
                             : windowManager == WindowManager::muffin   ? "muffin"
                             : windowManager == WindowManager::marco    ? "marco"
                             : windowManager == WindowManager::i3       ? "i3"
                                                                        : "kwin_x11";
    // i3 and openbox run without a bus; every other manager gets a private session bus before it
    // starts.
    if (windowManager != WindowManager::openbox && windowManager != WindowManager::i3) {
        bus_ = std::make_unique<PrivateDbusSession>();
        if (!bus_->failure().empty()) {
            failure_ = fmt::format("no D-Bus session for {}: {}", name, bus_->failure());
            return false;
        }
    }
    // kwin gets a temporary home and configuration folder, and KWIN_COMPOSE=N starts it without
    // compositing.
    if (windowManager == WindowManager::kwin) {
        home_ = std::make_unique<TemporaryFolder>();
        kwin_ = true;
        windowManager_.emplace(std::vector<std::string>{name},
                               EnvironmentOverrides{{"DISPLAY", display_},
                                                    {"HOME", home_->path().string()},
                                                    {"XDG_CONFIG_HOME", (home_->path() / ".config").string()},
                                                    {"KWIN_COMPOSE", "N"}});
    } else if (windowManager == WindowManager::i3) {
        // Without a configuration of its own i3 reads the machine's, or starts its configuration wizard.
        home_ = std::make_unique<TemporaryFolder>();
        const auto configuration =
            home_->put("i3.config", "# i3 config file (v4)\nfont pango:DejaVu Sans 9\n");
        windowManager_.emplace(std::vector<std::string>{name, "-c", configuration.string()},
                               EnvironmentOverrides{{"DISPLAY", display_}});
    } else {
        EnvironmentOverrides environment{{"DISPLAY", display_}};
        if (windowManager == WindowManager::muffin || windowManager == WindowManager::marco) {
            // GLib's memory backend keeps these managers' settings away from the user's settings
            // store.
            environment.emplace_back("GSETTINGS_BACKEND", "memory");
        }
        windowManager_.emplace(std::vector<std::string>{name, "--sm-disable"}, environment);
    }
    if (!waitForWindowManager(startTimeout)) {
        failure_ = name + " did not announce itself";
        return false;
    }
    // openbox passes over a window mapped while it is still starting up: the first window it takes on
    // shows that it is past that, so no test window meets it.
    if (const TestWindow probe(display_, {.title = "probe"}); !probe.failure().empty()) {
        failure_ = name + " does not manage windows";
        return false;
    }
    return true;
}

// A window manager announces itself by setting _NET_SUPPORTING_WM_CHECK on the root, but it may still drop
// what clients ask while it starts up: it is ready once it manages a probe window (listed in
// _NET_CLIENT_LIST), and the probe is gone again before the tests begin.
bool PrivateXServer::waitForWindowManager(std::chrono::milliseconds timeout) {
    auto opened = XcbConnection::open(display_);
    if (!opened) {
        return false;
    }
    const XcbConnection& connection = **opened;
    xcb_connection_t* c = connection.get();
    const auto deadline = Clock::now() + timeout;
    // Polls every 5 ms until the condition holds or until the earlier of the overall deadline and
    // now plus within.
    const auto waitFor = [&](auto condition, std::chrono::milliseconds within) {
        const auto until = std::min(deadline, Clock::now() + within);
        while (!condition()) {
            if (Clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    const auto announced = [&] {
        return windowProperty(
                   readProperty(c, connection.root(), connection[Atom::netSupportingWmCheck]).get())
            .has_value();
    };
    // The id is generated before the window exists because managed compares the client list
    // against it.
    const xcb_window_t probe = xcb_generate_id(c);
    const auto managed = [&] {
        const auto clients = propertyValues32(
            readProperty(c, connection.root(), connection[Atom::netClientList]).get(), XCB_ATOM_WINDOW);
        return clients && std::ranges::find(*clients, probe) != clients->end();
    };
    if (!waitFor(announced, timeout)) {
        return false;
    }
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, connection.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Each pass unmaps and maps the probe again, then waits up to 500 ms for it to appear in
    // _NET_CLIENT_LIST. It stops once the probe is managed or the overall deadline passes.
    bool ready = false;
    while (!ready && Clock::now() < deadline) {
        xcb_unmap_window(c, probe); // asks again where the first request went unheard
        xcb_map_window(c, probe);
        xcb_flush(c);
        ready = waitFor(managed, std::chrono::milliseconds(500));
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // Also waits for the destroyed probe to leave the client list, within what is left before the
    // overall deadline.
    return ready && waitFor([&] { return !managed(); }, timeout);
}

// Runs the program to the end with DISPLAY set to this server's display.
int PrivateXServer::run(std::vector<std::string> argv) const {
    return runProgram(argv, {{"DISPLAY", display_}});
}

Subprocess PrivateXServer::spawn(const std::vector<std::string>& argv) const {
    return Subprocess(argv, {{"DISPLAY", display_}});
}

bool PrivateXServer::setMonitor(const std::string& name, const XMonitor& monitor,
                                const std::string& output) const {
    // For example, a primary first monitor runs "xrandr --setmonitor *M0 1920/508x1080/286+0+0
    // screen"; the star marks it primary.
    return run({"xrandr", "--setmonitor", (monitor.primary ? "*" : "") + name, geometry(monitor), output}) ==
           0;
}

bool PrivateXServer::deleteMonitor(const std::string& name) const {
    return run({"xrandr", "--delmonitor", name}) == 0;
}

// Sets or, for an empty vector, deletes the EDID property on the first output the screen's current
// resources list. It returns false when it cannot connect, when the screen has no output, or when
// the server answers the request with an error.
bool PrivateXServer::setOutputEdid(const std::vector<std::uint8_t>& edid) const {
    auto connection = XcbConnection::open(display_);
    if (!connection) {
        return false;
    }
    xcb_connection_t* c = (*connection)->get();
    XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources{
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, (*connection)->root()), nullptr)};
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1) {
        return false;
    }
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    const xcb_atom_t property = (**connection)[Atom::edid];
    // Written as 8-bit items, one per byte, replacing any EDID the output had.
    const auto cookie = edid.empty() ? xcb_randr_delete_output_property_checked(c, output, property)
                                     : xcb_randr_change_output_property_checked(
                                           c, output, property, XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE,
                                           static_cast<std::uint32_t>(edid.size()), edid.data());
    // xcb_request_check waits for the server's answer to the checked request; no error means the
    // change was made.
    return XcbReply<xcb_generic_error_t>{xcb_request_check(c, cookie)} == nullptr;
}

} // namespace fw
