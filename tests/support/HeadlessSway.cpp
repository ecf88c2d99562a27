/*
 * Runs sway headless for a test suite as the user nobody, and finds the sockets it makes. The
 * constructor writes a config from Options, prepares a home folder and a runtime folder that
 * nobody owns, starts sway through setpriv, then polls the runtime folder until both the Wayland
 * and IPC sockets appear and sway answers a no-op command. With Xwayland on, it then has sway
 * start a shell command that opens Xwayland to the test's user and writes down its display. Every
 * later step talks to sway through swaymsg on the IPC socket found here, so command() only works
 * once construction succeeded.
 */
#include "support/HeadlessSway.h"

#include "support/Eventually.h"

#include <fmt/format.h>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace fw {

namespace {

// The id that setpriv switches sway to below, and the owner the runtime folder is given.
constexpr uid_t nobody = 65534;

// Builds one output line per output, each placed right of the one before. For example, two outputs
// of 1280x800 give HEADLESS-1 at position 0 0 and HEADLESS-2 at 1280 0.
std::string configOf(const HeadlessSway::Options& options) {
    std::string config;
    for (int output = 1; output <= options.outputs; ++output) {
        config += "output HEADLESS-" + std::to_string(output) + " resolution " +
                  std::to_string(options.width) + "x" + std::to_string(options.height) + " position " +
                  std::to_string((output - 1) * options.width) + " 0\n";
    }
    // The caller's own config lines are appended after every generated line.
    config += std::string(options.xwayland ? "xwayland enable\n" : "xwayland disable\n") +
              "for_window [app_id=\"" + options.floatingApplication +
              "\"] floating enable\n"
              "bar {\n    position top\n}\n" +
              options.config;
    return config;
}

} // namespace

// Each missing tool is joined with ", ", so two missing give "not installed: sway, setpriv".
std::string HeadlessSway::missingTools() {
    std::string missing;
    for (const char* tool : {"sway", "swaymsg", "swaybar", "setpriv"}) {
        if (!installed(tool)) {
            missing += std::string(missing.empty() ? "" : ", ") + tool;
        }
    }
    return missing.empty() ? "" : "not installed: " + missing;
}

// Null when any tool is missing; otherwise a sway is started, and its failure() must still be
// checked.
std::unique_ptr<HeadlessSway> HeadlessSway::startIfInstalled(Options options) {
    return missingTools().empty() ? std::make_unique<HeadlessSway>(std::move(options)) : nullptr;
}

HeadlessSway::HeadlessSway(Options options)
    : runtime_(folder_.path() / "run") {
    namespace fs = std::filesystem;
    // The home folder is made readable and enterable by others so that sway, once running as
    // nobody, can read its config in it.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(runtime_);
    // Only its owner may enter the runtime folder; the chown below makes that owner nobody, and it
    // must happen before sway starts.
    fs::permissions(runtime_, fs::perms::owner_all);
    const fs::path config = folder_.path() / "config";
    std::ofstream(config) << configOf(options);
    if (::chown(runtime_.c_str(), nobody, nobody) != 0) {
        failure_ = "cannot give the runtime folder to nobody";
        return;
    }
    // setpriv drops to nobody's user and group and clears extra groups before running sway.
    // WAYLAND_DISPLAY and DISPLAY are blanked so that neither sway nor what it starts sees the
    // test's own displays.
    sway_.emplace(std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                           "sway", "-c", config.string()},
                  EnvironmentOverrides{{"XDG_RUNTIME_DIR", runtime_.string()},
                                       {"HOME", folder_.path().string()},
                                       {"WLR_BACKENDS", "headless"},
                                       {"WLR_HEADLESS_OUTPUTS", std::to_string(options.outputs)},
                                       {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                       {"WLR_RENDERER", "pixman"},
                                       {"WAYLAND_DISPLAY", ""},
                                       {"DISPLAY", ""}});
    // Socket names are read from the runtime folder because sway picks them itself; the .lock file
    // next to the Wayland socket is skipped.
    const bool ready = eventually(
        [this] {
            for (const auto& entry : fs::directory_iterator(runtime_)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with("wayland-") && !name.ends_with(".lock")) {
                    waylandDisplay_ = name;
                }
                if (name.starts_with("sway-ipc.")) {
                    socket_ = entry.path();
                }
            }
            if (!socket_.empty() && !waylandDisplay_.empty()) {
                // Both sockets existing is not enough: sway must also carry out a no-op command.
                return command("nop");
            }
            // Ends the wait early when sway has exited; the check below then reports it as a
            // failure.
            return !sway_->running();
        },
        startupPatience);
    // Any one missing piece counts as not coming up, including a sway that exited after its
    // sockets appeared.
    if (!ready || socket_.empty() || waylandDisplay_.empty() || !sway_->running()) {
        failure_ = "sway did not come up";
        return;
    }
    if (options.xwayland) {
        x11Display_ = xwaylandDisplay();
    }
}

// sway names its Xwayland's display to the programs it starts. Its Xwayland runs as nobody too, and lets in
// only nobody's clients until told otherwise: a program sway starts lets in the test's user, then names it.
std::string HeadlessSway::xwaylandDisplay() {
    // The file lies in the runtime folder, which nobody owns, so the program sway starts as nobody
    // can write it.
    const auto told = runtime_ / "x11-display";
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) {
        failure_ = "the test's user has no name for Xwayland to let in";
        return {};
    }
    // With &&, the display is written only after xhost has let the user in, so reading it means
    // access is granted.
    if (!command(fmt::format("exec xhost +si:localuser:{} && echo \"$DISPLAY\" > {}", user->pw_name,
                             told.string()))) {
        failure_ = "sway does not start programs";
        return {};
    }
    std::string display;
    // sway answers the exec before the program has run, so the file is polled. std::ws skips
    // leading whitespace, and an empty line keeps the wait going.
    if (!eventually([&] { return std::getline(std::ifstream(told) >> std::ws, display) && !display.empty(); },
                    startupPatience)) {
        failure_ = "sway does not name its Xwayland's display";
    }
    return display;
}

// DISPLAY is empty unless Xwayland was asked for and named its display.
EnvironmentOverrides HeadlessSway::clientEnvironment(Client client) const {
    return {{"XDG_RUNTIME_DIR", runtime_.string()},
            {"WAYLAND_DISPLAY", waylandDisplay_},
            {"DISPLAY", x11Display_},
            {"GDK_BACKEND", client == Client::wayland ? "wayland" : "x11"},
            {"SWAYSOCK", socket_.string()}};
}

// True only when swaymsg exits with status zero.
bool HeadlessSway::command(const std::string& text) const {
    return runProgram({"swaymsg", "-s", socket_.string(), text}) == 0;
}

} // namespace fw
