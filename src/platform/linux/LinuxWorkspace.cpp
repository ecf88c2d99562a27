/*
 * Answers workspace queries in one of two ways, chosen once in the constructor. With a compositor
 * interface, windows and applications come from it, and the frontmost application is cached from
 * its focus callbacks. Without one, an X11 window set and an application index built on the
 * display answer each query under lock_. Opening a file has three routes: an ELF program starts
 * through the process launcher, a desktop entry goes through appLauncher, and anything else goes
 * through opener. A running application is raised first instead of being started again. Helper
 * exit statuses arrive on the launcher's thread through a shared log holder that the destructor
 * detaches.
 */
#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/LaunchedApplication.h"
#include "platform/linux/wayland/CompositorWindowRaise.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fw {

namespace {

std::string cannotOpen(const std::string& target, const char* program, const std::string& reason) {
    return "Workspace: cannot open " + target + " with " + program + ": " + reason;
}

std::string endedBySignal(int status) {
    // WTERMSIG means something only when WIFSIGNALED holds, and both callers test that first.
    return "it was ended by signal " + std::to_string(WTERMSIG(status));
}

// The opener's own exit statuses say what went wrong; it writes the details to the console only.
std::string openerFailure(int status) {
    if (WIFSIGNALED(status)) {
        return endedBySignal(status);
    }
    // An exit code of 3, for example, reads "no application on this desktop opens it". Codes such
    // as 1 or 5 fall to the generic text with their number.
    switch (const int code = WEXITSTATUS(status)) {
    case 2:
        return "it does not exist";
    case 3:
        return "no application on this desktop opens it";
    case 4:
        return "the application that opens it failed";
    default:
        return "it ended with status " + std::to_string(code);
    }
}

// The launcher has one status for every failure, and writes the details to the console only.
std::string launcherFailure(int status) {
    // run returns early on exit status 0, so any normal exit that reaches here is a failure and
    // gets the single text.
    return WIFSIGNALED(status) ? endedBySignal(status) : "it is no application this desktop can start";
}

// Opened, a desktop entry would show its text in an editor on most desktops; the user meant the application
// it describes. Without the launcher it goes to the opener as before.
bool startsAsApplication(const std::filesystem::path& path) {
    std::error_code unknown;
    // The extension must be exactly ".desktop" and appLauncher must be a regular file. An error
    // while checking counts as no launcher, so the entry goes to the opener.
    return path.extension() == ".desktop" &&
           std::filesystem::is_regular_file(LinuxWorkspace::appLauncher, unknown);
}

// A compiled program (an AppImage too) is the application itself: the opener would find no application
// for it, where the user who picked it meant it to start. A script stays a file and opens in its editor.
bool isProgram(const std::filesystem::path& path) {
    std::error_code unknown;
    // A directory, or a file this process may not execute, is opened as a document without its
    // header being read.
    if (!std::filesystem::is_regular_file(path, unknown) || ::access(path.c_str(), X_OK) != 0) {
        return false;
    }
    // The buffer is zero-filled, so a file shorter than four bytes, or a failed read, does not
    // match the ELF signature.
    char magic[4] = {};
    std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
    return std::string_view(magic, sizeof magic) == "\177ELF";
}

} // namespace

LinuxWorkspace::LinuxWorkspace(ProcessLauncher& launcher, EventLog& log, X11Display display,
                               CompositorWindows* compositor, ActiveWindowMemo* activeWindow)
    : launcher_(launcher)
    , log_(log)
    , openerLog_(std::make_shared<OpenerLog>(&log))
    , compositor_(compositor) {
    // Only one set of members is made: windows_ and applications_ without a compositor, or
    // compositorApplications_ with one. The other methods test compositor_ or these optionals to
    // choose their path.
    if (!compositor_) {
        windows_.emplace(log, "Workspace", display, X11WindowsContext{.activeWindow = activeWindow});
        applications_.emplace(display);
    } else {
        compositorApplications_.emplace(*compositor_);
        // The listener captures this, which is why the destructor clears it.
        compositor_->setFocusListener(
            [this](const std::optional<CompositorWindow>& active) { takeFocus(active); });
    }
}

void LinuxWorkspace::takeFocus(const std::optional<CompositorWindow>& active) {
    // The callback can come on another thread than the readers, so frontmost_ is set under
    // frontmostLock_. A window that maps to no application leaves it empty.
    std::lock_guard hold(frontmostLock_);
    const auto applications =
        active ? applicationsOf(std::vector{*active}) : std::vector<RunningApplication>{};
    frontmost_ = applications.empty() ? std::nullopt : std::optional(applications.front());
}

template <class T> T LinuxWorkspace::withWindows(const std::function<T(X11Windows&)>& use, T fallback) const {
    std::lock_guard guard(lock_);
    // get() can give null, and then the fallback is returned without calling use.
    X11Windows* windows = windows_ ? windows_->get() : nullptr;
    return windows ? use(*windows) : fallback;
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    if (compositor_) {
        std::lock_guard hold(frontmostLock_);
        return frontmost_;
    }
    using Answer = std::optional<RunningApplication>;
    return withWindows<Answer>(
        [](X11Windows& windows) -> Answer {
            const auto client = windows.activeClient();
            return client ? std::optional(applicationsOf({*client}).front()) : std::nullopt;
        },
        std::nullopt);
}

std::optional<RunningApplication> LinuxWorkspace::menuBarOwningApplication() const {
    // No separate menu bar owner is tracked, so the frontmost application answers.
    return frontmostApplication();
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() const {
    using Answer = std::vector<RunningApplication>;
    if (compositorApplications_) {
        return compositorApplications_->all();
    }
    return withWindows<Answer>([](X11Windows& windows) { return applicationsOf(windows.clients()); }, {});
}

std::optional<RunningApplication> LinuxWorkspace::applicationWithBundleId(const std::string& bundleId) const {
    if (compositorApplications_) {
        return compositorApplications_->withBundleId(bundleId);
    }
    // Without either index, the base Workspace lookup answers.
    return applications_ ? applications_->withBundleId(bundleId)
                         : Workspace::applicationWithBundleId(bundleId);
}

bool LinuxWorkspace::hide(ProcessId pid) {
    if (compositor_) {
        bool hidden = false;
        for (const auto& window : compositor_->windows()) {
            if (window.pid == pid) {
                // Every window of the process is minimized. The call comes before || hidden so
                // that it still runs after an earlier success, and hidden ends true if any one
                // succeeded.
                hidden = compositor_->setMinimized(window.id, true).has_value() || hidden;
            }
        }
        return hidden;
    }
    return withWindows<bool>(
        [pid](X11Windows& windows) {
            bool hidden = false;
            for (const auto& client : windows.clients()) {
                if (client.pid == pid) {
                    hidden = windows.minimize(client.window).has_value() || hidden;
                }
            }
            return hidden;
        },
        false);
}

bool LinuxWorkspace::raiseOwnWindow(const std::string& title) {
    if (compositor_) {
        return raiseWindow(*compositor_, ::getpid(), title);
    }
    // A window manager that keeps windows from taking the focus (muffin, mutter) refuses the toolkit's
    // request when the program was not the last one the person used, as after a second start: it only marks
    // the window as wanting attention. An activation on the person's behalf, stamped now, it carries out.
    return withWindows<bool>(
        [&](X11Windows& windows) {
            // The stacked list is searched from its end, so of several own windows with this title
            // the last one listed is taken.
            const std::vector<ClientWindow> stacked = windows.clients(true);
            const auto found =
                std::find_if(stacked.rbegin(), stacked.rend(), [&](const ClientWindow& client) {
                    return client.pid == ::getpid() && windows.title(client.window).value_or("") == title;
                });
            // No window with this title, or one that is already active, gives false without an
            // activation request.
            if (found == stacked.rend() || windows.activeWindow() == found->window) {
                return false;
            }
            return windows.activate(found->window).has_value();
        },
        false);
}

bool LinuxWorkspace::openURL(const std::string& url, OpenFailed failed) {
    // Text starting with '-' would reach the opener as an option rather than an argument, so it is
    // refused here along with empty text.
    if (url.empty() || url.starts_with('-')) {
        log_.append("Workspace: not a URL to open: \"" + url + "\"");
        if (failed) {
            failed("it is not a URL");
        }
        return false;
    }
    return open(url, std::move(failed));
}

bool LinuxWorkspace::openFile(const std::string& path, OpenFailed failed) {
    if (path.empty()) {
        log_.append("Workspace: no file to open");
        if (failed) {
            failed("no file was named");
        }
        return false;
    }
    std::error_code unknown;
    const auto absolute = std::filesystem::absolute(path, unknown);
    // If absolute fails, the path is used as given.
    const std::string target = unknown ? path : absolute.string();
    // Programs are tested before desktop entries, and anything else goes to the opener.
    if (isProgram(target)) {
        return frontOrStart(LaunchedApplication::ofProgram(target), target, failed,
                            [&] { return start(target, failed); });
    }
    if (startsAsApplication(target)) {
        return frontOrStart(LaunchedApplication::ofDesktopEntry(target), target, failed, [&] {
            return run({appLauncher, {"launch", target}, &launcherFailure}, target, failed);
        });
    }
    return open(target, std::move(failed));
}

bool LinuxWorkspace::frontOrStart(const std::optional<LaunchedApplication>& application,
                                  const std::string& target, const OpenFailed& failed,
                                  const std::function<bool()>& starting) {
    // None when no LaunchedApplication was made for the target or no window of it was found, and
    // then starting runs.
    const auto raised = application ? bringToFront(*application) : std::nullopt;
    // A window that went as it was found was the application's last one as it quit.
    if (!raised || (!*raised && raised->error() == WindowFault::gone)) {
        return starting();
    }
    // Any other fault means a window exists but would not come forward, so the application is not
    // started again. The failure is logged and reported instead.
    if (!*raised) {
        log_.append("Workspace: " + target + " runs, but the desktop did not bring it to the front");
        if (failed) {
            failed("the desktop did not bring it to the front");
        }
        return false;
    }
    return true;
}

std::optional<WindowResult<void>> LinuxWorkspace::bringToFront(const LaunchedApplication& application) {
    if (compositor_) {
        return raiseTopmost(*compositor_, [&](const CompositorWindow& window) {
            // With a compositor, windows match by application id. On X11 they match by client
            // class, and windows marked partOfDesktop are skipped.
            return application.owns(window.applicationId, window.pid);
        });
    }
    using Answer = std::optional<WindowResult<void>>;
    return withWindows<Answer>(
        [&](X11Windows& windows) -> Answer {
            const std::vector<ClientWindow> stacked = windows.clients(true);
            const auto found =
                std::find_if(stacked.rbegin(), stacked.rend(), [&](const ClientWindow& client) {
                    return !client.partOfDesktop && application.owns(client.applicationClass, client.pid);
                });
            // None when no window matches, which frontOrStart treats as not running.
            return found == stacked.rend() ? Answer() : Answer(windows.activate(found->window));
        },
        std::nullopt);
}

LinuxWorkspace::~LinuxWorkspace() {
    if (compositor_) {
        // The application index and focus listener are dropped before the members go, so no
        // compositor callback reaches a half-destroyed object.
        compositorApplications_.reset();
        compositor_->setFocusListener({});
    }
    // Exit callbacks still pending on the launcher's thread hold the shared holder. Under its lock
    // they then see a null log and report nothing.
    const std::lock_guard guard(openerLog_->lock);
    openerLog_->log = nullptr;
}

bool LinuxWorkspace::open(const std::string& target, OpenFailed failed) {
    return run({opener, {target}, &openerFailure}, target, std::move(failed));
}

bool LinuxWorkspace::start(const std::string& program, OpenFailed failed) {
    // How the program ends later is its own affair, as for an application the desktop starts.
    auto started = launcher_.launch(program, {});
    if (!started) {
        log_.append("Workspace: cannot start " + program + ": " + started.error());
        if (failed) {
            failed(started.error());
        }
    }
    return started.has_value();
}

bool LinuxWorkspace::run(const Command& command, const std::string& target, OpenFailed failed) {
    // On the launcher's thread, when the program ends.
    auto ended = [sink = openerLog_, target, failed, command](int status) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return;
        }
        const std::string reason = command.failure(status);
        const std::lock_guard guard(sink->lock);
        // failed is called only while the log is attached, so after the workspace is destroyed
        // neither the log nor the callback is used.
        if (sink->log) {
            sink->log->append(cannotOpen(target, command.program, reason));
            if (failed) {
                failed(reason);
            }
        }
    };
    // Only a failure to start is reported here at once. True means the program began, and a later
    // failing exit arrives through ended.
    if (auto started = launcher_.launch(command.program, command.arguments, std::move(ended)); !started) {
        log_.append(cannotOpen(target, command.program, started.error()));
        if (failed) {
            failed(started.error());
        }
        return false;
    }
    return true;
}

} // namespace fw
