/*
 * Starts a private GNOME Shell and waits until it is usable. The constructors choose the shell's
 * arguments. launch then prepares a private home: it copies in the extensions, writes a settings
 * keyfile, builds the environment and starts gnome-shell through sh with its output in shell.log.
 * waitUntilReady then polls the private session bus until every extension reports enabled and the
 * start-up overview has opened and been closed. failure_ keeps the first reason the shell is
 * unusable, followed by the last lines of shell.log. The Xwayland display is learned only from
 * shell.log, and the client environments are built from the stored display names and runtime
 * folder.
 */
#include "support/HeadlessGnomeShell.h"

#include "platform/linux/dbus/SdBus.h"
#include "support/Eventually.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fw {

namespace {

using namespace std::chrono_literals;

constexpr DbusMethod getProperty{"org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                                 "Get"};
constexpr DbusMethod setProperty{"org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                                 "Set"};
constexpr DbusMethod extensionInfo{"org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                   "GetExtensionInfo"};
// GNOME Shell's number for an extension that is running.
constexpr double extensionEnabled = 1;

// A failed call gives nullopt, so `overviewActive(bus) == false` is false when the shell does not
// answer, and silence never counts as a closed overview.
std::optional<bool> overviewActive(SdBus& bus) {
    int active = 0;
    const auto answer = bus.call(
        getProperty,
        [](sd_bus_message* m) { return sd_bus_message_append(m, "ss", "org.gnome.Shell", "OverviewActive"); },
        [&](sd_bus_message* m) { return sd_bus_message_read(m, "v", "b", &active); });
    return answer ? std::optional<bool>(active != 0) : std::nullopt;
}

// The call's result is ignored; whether the overview closed is judged by reading OverviewActive
// back.
void hideOverview(SdBus& bus) {
    (void)bus.call(setProperty, [](sd_bus_message* m) {
        return sd_bus_message_append(m, "ssv", "org.gnome.Shell", "OverviewActive", "b", 0);
    });
}

// The extension's state as GNOME Shell numbers it; nothing while the shell does not know it.
std::optional<double> extensionState(SdBus& bus, const std::string& uuid) {
    // Walks the a{sv} dictionary entry by entry. Only "state" is read, as a double; every other
    // value is skipped so the next entry can be entered. r stops the loop at the end of the array
    // (0) or on an error (negative). state stays empty when the call fails or no "state" entry
    // comes.
    std::optional<double> state;
    (void)bus.call(
        extensionInfo, [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", uuid.c_str()); },
        [&](sd_bus_message* m) {
            int r = sd_bus_message_enter_container(m, 'a', "{sv}");
            while (r > 0 && (r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
                const char* key = nullptr;
                if ((r = sd_bus_message_read(m, "s", &key)) < 0) {
                    return r;
                }
                double value = 0;
                // A "state" value that is not a double fails this read and falls through to the
                // skip below.
                if (std::string_view(key) == "state" && sd_bus_message_read(m, "v", "d", &value) > 0) {
                    state = value;
                } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
                    return r;
                }
                r = sd_bus_message_exit_container(m);
            }
            return r;
        });
    return state;
}

// Formats a GVariant string array of folder names: /a/x@y and /b/z give "['x@y', 'z']", and no
// extensions give "[]".
std::string quotedList(const std::vector<std::filesystem::path>& extensions) {
    std::string list;
    for (const auto& extension : extensions) {
        list += fmt::format("{}'{}'", list.empty() ? "" : ", ", extension.filename().string());
    }
    return "[" + list + "]";
}

} // namespace

// Only gnome-shell and the bus tools are checked here; Xwayland is checked in startIfInstalled,
// and only when asked for.
std::string HeadlessGnomeShell::missingTools() {
    if (!installed("gnome-shell")) {
        return "gnome-shell is not installed (scripts/deps.sh --tests installs it)";
    }
    return PrivateDbusSession::missingTools();
}

std::unique_ptr<HeadlessGnomeShell>
HeadlessGnomeShell::startIfInstalled(std::vector<std::filesystem::path> extensions, bool xwayland,
                                     int monitors) {
    // nullptr only when tools are missing; a shell that starts but fails is still returned, with
    // failure() set.
    if (!missingTools().empty() || (xwayland && !installed("Xwayland"))) {
        return nullptr;
    }
    return std::make_unique<HeadlessGnomeShell>(std::move(extensions), xwayland, monitors);
}

HeadlessGnomeShell::HeadlessGnomeShell(std::vector<std::filesystem::path> extensions, bool xwayland,
                                       int monitors)
    : display_(fmt::format("fw-gnome-{}", ::getpid())) {
    // GNOME Shell lays its virtual monitors out left to right, in the order given.
    std::string virtualMonitors;
    // monitors = 2 gives " --virtual-monitor 1280x800" twice; zero or less gives none, and the
    // shell picks on its own.
    for (int monitor = 0; monitor < monitors; ++monitor) {
        virtualMonitors += " --virtual-monitor 1280x800";
    }
    // Without Xwayland, --no-x11 keeps the shell from starting an X server; the empty X display
    // leaves DISPLAY empty for the shell.
    launch(extensions,
           fmt::format("--headless --wayland {} --wayland-display {}{}", xwayland ? "" : "--no-x11",
                       display_, virtualMonitors),
           "");
    // Looked for only after launch succeeded, by polling shell.log until the shell names its X
    // display.
    if (failure_.empty() && xwayland && !eventually([&] { return !findX11Display().empty(); })) {
        failure_ = "GNOME Shell did not start Xwayland\n" + output();
    }
}

// The Wayland display name stays empty here, so clientEnvironment carries an empty WAYLAND_DISPLAY
// for a shell on X.
HeadlessGnomeShell::HeadlessGnomeShell(OnX11Display screen, std::vector<std::filesystem::path> extensions)
    : x11Display_(std::move(screen.display)) {
    launch(extensions, "--x11 --replace", x11Display_);
}

void HeadlessGnomeShell::launch(const std::vector<std::filesystem::path>& extensions,
                                const std::string& arguments, const std::string& x11Display) {
    // Both private buses must be up before anything is written; the message joins both failures.
    if (!system_.failure().empty() || !session_.failure().empty()) {
        failure_ = system_.failure() + session_.failure();
        return;
    }
    // The runtime folder is made owner-only, as XDG_RUNTIME_DIR requires.
    std::filesystem::create_directories(runtimeFolder());
    std::filesystem::permissions(runtimeFolder(), std::filesystem::perms::owner_all);
    // The extensions are copied before the shell starts, because enabled-extensions below names
    // them by their folder names.
    installExtensions(extensions);
    // The keyfile back end keeps the settings in the private home without a dconf service on the bus. Keys
    // do not repeat: on a loaded machine a press can stay down past the repeat delay before its release
    // comes, and the windows would see presses no one posted.
    folder_.put(
        "home/.config/glib-2.0/settings/keyfile",
        fmt::format("[org/gnome/shell]\nenabled-extensions={}\nwelcome-dialog-last-shown-version='99'\n\n"
                    "[org/gnome/desktop/interface]\nenable-animations=false\n\n"
                    "[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n",
                    quotedList(extensions)));
    // Every XDG folder and HOME point into the temporary folder, so the shell reads and writes
    // none of the real user's files.
    const auto home = folder_ / "home";
    environment_ = {
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / ".config").string()},
        {"XDG_DATA_HOME", (home / ".local/share").string()},
        {"XDG_CACHE_HOME", (home / ".cache").string()},
        {"XDG_STATE_HOME", (home / ".local/state").string()},
        {"XDG_RUNTIME_DIR", runtimeFolder().string()},
        {"GSETTINGS_BACKEND", "keyfile"},
        {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
        {"DBUS_SYSTEM_BUS_ADDRESS", system_.address()},
        {"DISPLAY", x11Display},
        {"WAYLAND_DISPLAY", ""},
    };
    // Through a shell only to keep GNOME Shell's own words for a failing test's message; setpriv ends the
    // shell with a test that ends abruptly (a crash, a closed pipe) and never gets to stop it.
    shell_.emplace(std::vector<std::string>{"sh", "-c",
                                            "exec setpriv --pdeathsig TERM gnome-shell $2 >\"$1\" 2>&1", "sh",
                                            (folder_ / "shell.log").string(), arguments},
                   environment_);
    // waitUntilReady returns an empty string on success, so failure_ stays empty.
    failure_ = waitUntilReady(extensions);
    if (!failure_.empty()) {
        failure_ += "\n" + output();
    }
}

// Ends the shell process before the buses and the temporary folder it uses are destroyed.
HeadlessGnomeShell::~HeadlessGnomeShell() {
    shell_.reset();
}

void HeadlessGnomeShell::installExtensions(const std::vector<std::filesystem::path>& extensions) {
    const auto folder = folder_ / "home/.local/share/gnome-shell/extensions";
    std::filesystem::create_directories(folder);
    for (const auto& extension : extensions) {
        std::filesystem::copy(extension, folder / extension.filename(),
                              std::filesystem::copy_options::recursive);
    }
}

// Returns "" when ready, else the reason. Each extension gets up to 60 s. The last state seen goes
// into the message, and -1 stands for no answer.
std::string HeadlessGnomeShell::waitUntilReady(const std::vector<std::filesystem::path>& extensions) {
    auto bus = SdBus::session(session_.address());
    if (!bus) {
        return "the private session bus cannot be reached: " + bus.error();
    }
    for (const auto& extension : extensions) {
        const auto uuid = extension.filename().string();
        std::optional<double> state;
        if (!eventually(
                [&] { return shell_->running() && (state = extensionState(*bus, uuid)) == extensionEnabled; },
                60s)) {
            // The message tells a shell that is alive but refused the extension from one that
            // exited.
            return shell_->running() ? fmt::format("GNOME Shell did not enable the extension {} (state {})",
                                                   uuid, state.value_or(-1))
                                     : "GNOME Shell ended before it was ready";
        }
    }
    // GNOME opens the overview once its start-up is over; closed before that, it would open again.
    if (!eventually([&] { return overviewActive(*bus) == true; }, 60s)) {
        return "GNOME Shell never finished starting (its overview did not open)";
    }
    // Hides and reads back on every poll, in case the shell opens the overview again; a missing
    // answer does not count as closed.
    if (!eventually(
            [&] {
                hideOverview(*bus);
                return overviewActive(*bus) == false;
            },
            60s)) {
        return "GNOME Shell's overview did not close";
    }
    return "";
}

bool HeadlessGnomeShell::setSetting(const std::string& schema, const std::string& key,
                                    const std::string& value) const {
    // gsettings runs with the shell's own environment (keyfile back end, same XDG_CONFIG_HOME), so
    // it writes the file the shell reads. Only exit code 0 counts.
    return runProgram({"gsettings", "set", schema, key, value}, environment_) == 0;
}

// An empty DISPLAY keeps GTK off any X server; NO_AT_BRIDGE keeps clients off the accessibility
// bus.
EnvironmentOverrides HeadlessGnomeShell::clientEnvironment() const {
    return {{"WAYLAND_DISPLAY", display_},
            {"XDG_RUNTIME_DIR", runtimeFolder().string()},
            {"GDK_BACKEND", "wayland"},
            {"DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", session_.address()},
            {"NO_AT_BRIDGE", "1"}};
}

EnvironmentOverrides HeadlessGnomeShell::x11ClientEnvironment() const {
    auto environment = clientEnvironment();
    std::string key;
    // Looks for Mutter's Xwayland auth file in the runtime folder; with several, the last in
    // directory order wins, and with none XAUTHORITY is empty.
    for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder())) {
        if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) {
            key = entry.path().string();
        }
    }
    for (const auto& [name, value] : EnvironmentOverrides{{"DISPLAY", x11Display_}, {"GDK_BACKEND", "x11"}}) {
        // Overwrites in place; the find always hits, because clientEnvironment holds both DISPLAY
        // and GDK_BACKEND.
        std::ranges::find(environment, name, &EnvironmentOverrides::value_type::first)->second = value;
    }
    environment.emplace_back("XAUTHORITY", key);
    return environment;
}

std::string HeadlessGnomeShell::findX11Display() {
    // Rereads the whole log on each call; the last match wins, and with no match x11Display_ keeps
    // its earlier value.
    static const std::regex said("Using public X11 display (:[0-9]+)");
    std::ifstream log(folder_ / "shell.log");
    std::smatch found;
    for (std::string line; std::getline(log, line);) {
        if (std::regex_search(line, found, said)) {
            x11Display_ = found[1];
        }
    }
    return x11Display_;
}

std::string HeadlessGnomeShell::output() const {
    std::ifstream log(folder_ / "shell.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    std::string tail;
    // Keeps at most the last 30 lines: 45 lines give indices 15 to 44. A missing log gives "".
    for (std::size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) {
        tail += lines[i] + "\n";
    }
    return tail;
}

} // namespace fw
