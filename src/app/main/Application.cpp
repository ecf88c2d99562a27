#include "app/main/Application.h"

#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/ApplicationEnd.h"
#include "app/DefaultProfileQuestion.h"
#include "app/FeedUpdater.h"
#include "app/FileHandoff.h"
#include "app/OpenedProfileFiles.h"
#include "app/ProcessEntry.h"
#include "app/StatusNotifierHostWatch.h"
#include "app/TrayStatusItem.h"
#include "app/UpdateController.h"
#include "app/WindowMenuBars.h"
#include "app/icons/AppIconRenderer.h"
#include "app/main/AppRuntime.h"
#include "app/main/ApplicationWindows.h"
#include "app/main/FontconfigRelease.h"
#include "base/AtomicFile.h"
#include "base/InstanceLock.h"
#include "log/EventLog.h"
#include "platform/linux/ChildEnvironment.h"
#include "platform/linux/EndRequestHold.h"
#include "platform/linux/LinuxDesktopAccess.h"
#include "platform/linux/LinuxLoginItem.h"
#include "platform/linux/LinuxSession.h"
#include "platform/linux/ProcessSignals.h"
#include "platform/linux/SyslogSystemLog.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"
#include "ui/ActivationPolicy.h"
#include "ui/ApplicationIcon.h"
#include "ui/ModalDialog.h"
#include "ui/ReturnPressesButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace fw {

namespace {

// The application's icon, drawn on a thread of its own once the launch has armed the key bindings: nothing
// needs it before the first window, and until then the processor is theirs. Asked for before that, it is
// drawn then. Main thread.
//
// Qt hands every window it shows, menus and tips included, all the icon's sizes for the window manager, and
// the X server copies them before the window shows: 256 and 512 pixels made that 1.4 MB per window, twice,
// and a menu opened tens of milliseconds later on a busy machine. The largest size drawn in the program's own
// windows is 52 points, so 128 pixels serve them up to twice the density, and the window manager and panels.
class ApplicationIconImages {
public:
    void startDrawing() {
        if (images_.valid()) {
            return;
        }
        images_ = std::async(std::launch::async, [] {
            std::vector<QImage> images;
            for (const int size : {16, 32, 64, 128}) {
                images.push_back(AppIconRenderer::render(size, false));
            }
            return images;
        });
    }
    // Once.
    QIcon icon() {
        startDrawing();
        QIcon icon;
        for (const QImage& image : images_.get()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
        return icon;
    }

private:
    std::future<std::vector<QImage>> images_;
};

// Qt opens the process's connection to the session bus the first time anything asks for it, and waits for
// it on the main thread: the desktop's accessibility bridge as the event loop starts, the tray when it asks
// for a status notifier host. Opened on a thread of its own while the rest of the program starts, it is
// there by then. Joined when the thread goes, before the application.
std::jthread openSessionBus() {
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

constexpr std::chrono::seconds handoffTimeout{10};
constexpr std::chrono::seconds iconDelay{1};
// Putting the icon in the tray keeps the main thread for some milliseconds (the session bus and the X server
// are asked, a window made and drawn): a moment after the launch, once the keys pressed as the bindings are
// armed have had their actions. Nobody sees the icon come that much later.
constexpr std::chrono::milliseconds trayDelay{200};
// The editor's one-time costs are paid once the tray icon is in place, while nobody waits on the program.
constexpr std::chrono::seconds editorWarmUpDelay{3};

// What a second start tells after handing the running one the files it was asked to open. Started again
// with nothing to open, the user is looking for the program: an empty list asks the running one to come
// forward (its settings window when no window of it shows), the one way back to it on a desktop without
// a tray.
std::string handOff(const std::filesystem::path& socket, const std::vector<std::string>& urls) {
    const auto sent = FileHandoff::send(socket, urls, handoffTimeout);
    if (urls.empty()) {
        return sent ? "; it comes to the front and this second start ends"
                    : "; this second start ends so that no binding fires twice (the running one could not "
                      "be asked to come to the front: " +
                          sent.error() + ")";
    }
    if (!sent) {
        return "; it could not be handed the " + std::to_string(urls.size()) + " item(s) to open (" +
               sent.error() + ")";
    }
    return "; handed it " + std::to_string(urls.size()) + " item(s) to open";
}

// Two engines would fire every binding twice: a start while another one runs hands over the files it was
// asked to open, says so and ends. Without a usable lock file the program runs unchecked rather than not
// at all.
bool firstInstance(const InstanceLock& lock, const std::filesystem::path& socket,
                   const std::vector<std::string>& urls, EventLog& log) {
    switch (lock.state()) {
    case InstanceLock::State::held:
        return true;
    case InstanceLock::State::heldByAnother:
        log.append("Fernwright is already running" +
                   (lock.holder() ? " (process " + std::to_string(*lock.holder()) + ")" : std::string()) +
                   handOff(socket, urls));
        return false;
    case InstanceLock::State::unavailable:
        log.append("Single instance: " + lock.problem() + "; starting without the check");
        return true;
    }
    return true;
}

double wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Asked to end by the system or the terminal, the program ends as its own Quit would, but without questions
// nobody may be there to answer: open questions are dismissed, so the work behind them cleans up after
// itself. Stopped from the terminal, it lets go of the keyboard first, or a claimed key would hold every
// keyboard until it runs again.
ProcessSignals::Handlers signalHandlers(AppRuntime& runtime, EventLog& log) {
    return {
        .terminate =
            [&runtime, &log](const std::string& signal) {
                log.append("Asked to end (" + signal + "); quitting");
                runtime.mainQueue.post([] { QCoreApplication::exit(0); });
            },
        .beforeStop =
            [&runtime, &log] {
                if (!runtime.platform.inputTap().releaseGrabs(std::chrono::seconds(1))) {
                    log.append("Stopping: the X server did not confirm in time that the keys are let go");
                }
            },
        .afterContinue = [&runtime] { runtime.platform.inputTap().retakeGrabs(); },
    };
}

void configure(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Fernwright"));
    QApplication::setApplicationVersion(QString::fromStdString(AppInfo::version()));
    // The program lives in the panel: closing its last window does not end it.
    application.setQuitOnLastWindowClosed(false);
}

// On Wayland the program's own windows go through Xwayland where it can, so that they can place themselves;
// Qt reads the choice when the application is made, and may read the rest later. The choice is the
// program's alone: what it starts gets the person's own settings, so that a Qt application opened from a
// binding takes the desktop's native way.
ChildEnvironment chooseQtPlatform() {
    const auto settings = qtEnvironment(LinuxSession::ofProcess(), processVariable);
    ChildEnvironment children = ChildEnvironment::keeping(settings, processVariable);
    for (const auto& [name, value] : settings) {
        qputenv(name.c_str(), QByteArray::fromStdString(value));
    }
    return children;
}

} // namespace

int Application::run(int& argc, char** argv) {
    EndRequestHold endRequests;
    ChildEnvironment children = chooseQtPlatform();
    EventLog& log = EventLog::shared();
    const std::filesystem::path configDir = ConfigPaths::defaultDir();
    // The profiles are decoded while Qt and the platform start; the engine's first load waits for them.
    SyslogSystemLog systemLog;
    ProfileStore store(configDir, systemLog, log);
    store.readAhead();
    QApplication application(argc, argv);
    ApplicationEnd end(application);
    const FontconfigRelease fontconfigRelease;
    configure(application);
    const ReturnPressesButton returnPressesButton;
    ApplicationIconImages iconImages;
    ApplicationIcon appIcon([&iconImages] { return iconImages.icon(); });
    ApplicationIcon::setShared(&appIcon);

    std::error_code ignored; // a folder that cannot be made shows in what needs it
    std::filesystem::create_directories(configDir, ignored);
    // Qt has taken its own options out of the arguments by now.
    const std::vector<std::string> urls = FileHandoff::urlsOfArguments(commandLineArguments(argc, argv));
    const std::filesystem::path socket = FileHandoff::socketPath(configDir);
    const InstanceLock lock(configDir / "instance.lock");
    if (!firstInstance(lock, socket, urls, log)) {
        return 0;
    }
    const std::jthread sessionBus = openSessionBus();

    AppRuntime runtime(log, configDir, store, std::move(children));
    const ProcessSignals processSignals(signalHandlers(runtime, log));
    endRequests.release();
    // A Wayland session's only tray is a StatusNotifier host, which may come after the program (a slow
    // session start, a panel started again).
    std::optional<StatusNotifierHostWatch> trayHosts;
    if (runtime.platform.session().isWayland()) {
        trayHosts.emplace();
    }
    TrayStatusItem statusItem(trayDelay, trayHosts ? &*trayHosts : nullptr);
    ModalDialogs dialogs(log);
    FeedUpdater updater(
        AppInfo::updateFeed(), AppInfo::version(),
        {.defaults = runtime.platform.userDefaults(),
         .dialogs = dialogs,
         .openURL = [&runtime](const std::string& url) { runtime.platform.workspace().openURL(url); },
         .now = &wallClock});
    UpdateController updates(updater, log);
    WindowMenuBars menuBars;
    LinuxLoginItem loginItem(LinuxLoginItem::defaultFolder().value_or(configDir.parent_path() / "autostart"),
                             QCoreApplication::applicationFilePath().toStdString());
    const LinuxSession& session = runtime.platform.session();
    LinuxDesktopAccess desktopAccess(
        runtime.platform.x11Display(),
        session.isWayland() ? std::optional(session.compositorName()) : std::nullopt,
        session.isWayland() && session.compositor == LinuxSession::Compositor::gnomeShell,
        [&platform = runtime.platform] {
            return DesktopPosting{platform.postingService(), platform.postingServiceFix(),
                                  platform.ownDevicesFailure()};
        },
        runtime.platform.windowChannel(),
        [&platform = runtime.platform] { return platform.channelFailure(); }, runtime.platform.channelFix());
    // Made with the windows it opens, before them: the settings window reaches it and goes before it.
    std::optional<AppDelegate> delegate;
    ApplicationWindows windows({runtime, log, dialogs, updates, menuBars, loginItem, desktopAccess});
    DefaultProfileQuestion defaultProfileQuestion({runtime.platform.userDefaults(), runtime.store,
                                                   runtime.mainQueue, dialogs, runtime.engineSwitch,
                                                   windows.editorLink(), log});
    delegate.emplace(
        AppDelegate::Services{
            .defaults = runtime.platform.userDefaults(),
            .permissions = runtime.platform.permissions(),
            .engine = runtime.engineSwitch,
            .statusItem = statusItem,
            .log = log,
            .revealConfigFolder =
                [&runtime](std::function<void(const std::string&)> failed) {
                    runtime.paths.revealDir(std::move(failed));
                },
            .configFolder = runtime.paths.dir().string(),
            .quit = [&windows] { windows.quit(); },
            .mainQueue = runtime.mainQueue,
            .dialogs = dialogs,
            .updates = updates,
            .menuBar = menuBars,
            .hideWindows = &ActivationPolicy::hideOrdinaryWindows,
            .openURL =
                [&runtime](const std::string& url, std::function<void(const std::string&)> failed) {
                    runtime.platform.workspace().openURL(url, std::move(failed));
                },
            .copyText =
                [](const std::string& text) {
                    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                },
            .supportAddress = AppInfo::supportAddress(),
            .tour = &windows.tour(),
            .tourFinished = [&defaultProfileQuestion] { defaultProfileQuestion.maybeAsk(); },
            .desktop = &desktopAccess,
        },
        windows.appWindows(delegate));
    OpenedProfileFiles opened({log, dialogs, runtime.store, runtime.engineSwitch, windows.editorLink()});
    // Only the lock's holder takes over the socket: a run without a usable lock may not be the only one.
    std::unique_ptr<FileHandoff> handoff;
    if (lock.state() == InstanceLock::State::held) {
        handoff = std::make_unique<FileHandoff>(socket, log,
                                                [&opened, &delegate](const std::vector<std::string>& handed) {
                                                    if (handed.empty()) {
                                                        delegate->reopen();
                                                    } else {
                                                        opened.open(handed);
                                                    }
                                                });
    }
    runtime.mainQueue.post([&delegate, &store, &opened, &urls, &appIcon, &iconImages, &configDir, &windows] {
        delegate->applicationDidFinishLaunching();
        store.endStart();
        // A save of the preferences cut short (the process killed before its rename) leaves its temporary
        // file here. Only the one instance may tidy, and between two turns of the main queue no write of its
        // own is under way: tidied once the bindings are armed, which do not read these files.
        removeAtomicWriteLeftovers(configDir, LeftoverSearch::folderOnly);
        iconImages.startDrawing();
        // After the launch, so that the tray's window is not handed the icon twice over while the bindings
        // wait to be armed, and well after it, so that the first keys pressed after a start do not wait for
        // it.
        appIcon.setAfter(iconDelay);
        windows.warmUpEditor(editorWarmUpDelay);
        if (!urls.empty()) {
            opened.open(urls);
        }
    });
    return end.exec();
}

} // namespace fw
