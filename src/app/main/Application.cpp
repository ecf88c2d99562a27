#include "app/main/Application.h"

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "actions/FiredHUD.h"
#include "actions/Pause.h"
#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/NoFeedUpdater.h"
#include "app/QtMainLoop.h"
#include "app/TrayStatusItem.h"
#include "app/UpdateController.h"
#include "app/WindowMenuBars.h"
#include "app/icons/AppIconRenderer.h"
#include "app/main/EngineSwitch.h"
#include "app/ui/HUDPanel.h"
#include "base/InstanceLock.h"
#include "base/SteadyClock.h"
#include "base/ThreadTimerLoop.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/LiveSchemaServices.h"
#include "editor/model/SequenceLabelCache.h"
#include "editor/views/EditorWindowController.h"
#include "editor/views/QtMenuPresenter.h"
#include "engine/ActionBridge.h"
#include "engine/Engine.h"
#include "engine/Recognizer.h"
#include "engine/SystemGestures.h"
#include "log/EventLog.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SyslogSystemLog.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"
#include "ui/ActivationPolicy.h"
#include "ui/ModalDialog.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

namespace fw {

namespace {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64, 128, 256, 512}) {
        icon.addPixmap(QPixmap::fromImage(AppIconRenderer::render(size, false)));
    }
    return icon;
}

// Two engines would fire every binding twice: a start while another one runs says so and ends. Without a
// usable lock file the program runs unchecked rather than not at all.
bool firstInstance(const InstanceLock& lock, EventLog& log) {
    switch (lock.state()) {
    case InstanceLock::State::held:
        return true;
    case InstanceLock::State::heldByAnother:
        log.append("Fernwright is already running" +
                   (lock.holder() ? " (process " + std::to_string(*lock.holder()) + ")" : std::string()) +
                   "; this second start ends so that no binding fires twice");
        return false;
    case InstanceLock::State::unavailable:
        log.append("Single instance: " + lock.problem() + "; starting without the check");
        return true;
    }
    return true;
}

// The process-wide instances, in the order they depend on each other, published as the shared ones while
// they live. Main thread.
struct Runtime {
    Runtime(EventLog& log, const std::filesystem::path& configDir)
        : log(log)
        , platform(log, configDir / "defaults.json")
        , store(configDir, systemLog, log)
        , paths(store, platform.workspace())
        , appSwitcher(mainQueue, platform.eventPoster(), log, pause)
        , hud(mainQueue, mainQueue, platform.displays(), platform.pointer(), panel)
        , actions(platform, log, trace, {mainQueue, appSwitcher, hud, pause})
        , bridge(actions, appSwitcher, hud, platform.eventPoster())
        , recognizer(clock, mainQueue, log, bridge, platform.deviceRegistry())
        , systemGestures(platform.systemPreferences(), clock)
        , engine({platform, store, paths, recognizer, systemGestures, actions, appSwitcher, bridge,
                  eventTapLoop, repeatLoop, clock, log, trace, std::cout, std::cerr})
        , engineSwitch(engine) {
        ProfileStore::setShared(store);
        ConfigPaths::setShared(paths);
        AppSwitcher::setShared(appSwitcher);
        FiredHUD::setShared(&hud);
        Recognizer::setShared(&recognizer);
        Engine::setShared(engine);
    }
    ~Runtime() {
        engine.stop();
        Recognizer::setShared(nullptr);
        FiredHUD::setShared(nullptr);
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    EventLog& log;
    LinuxPlatform platform;
    SyslogSystemLog systemLog;
    ProfileStore store;
    ConfigPaths paths;
    const SteadyClock clock;
    QtMainLoop mainQueue;
    ThreadTimerLoop eventTapLoop{"event-tap"};
    ThreadTimerLoop repeatLoop{"held-key-repeat"};
    SleepingPause pause;
    DebugTrace& trace = DebugTrace::standardOutput();
    AppSwitcher appSwitcher;
    HUDPanel panel;
    FiredHUD hud;
    Actions actions;
    ActionBridge bridge;
    Recognizer recognizer;
    SystemGestures systemGestures;
    Engine engine;
    EngineSwitch engineSwitch;
};

void configure(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Fernwright"));
    QApplication::setApplicationVersion(QString::fromStdString(AppInfo::version()));
    QApplication::setWindowIcon(applicationIcon());
    // The program lives in the panel: closing its last window does not end it.
    application.setQuitOnLastWindowClosed(false);
}

} // namespace

int Application::run(int& argc, char** argv) {
    QApplication application(argc, argv);
    configure(application);

    EventLog& log = EventLog::shared();
    const std::filesystem::path configDir = ConfigPaths::defaultDir();
    std::error_code ignored; // a folder that cannot be made shows in what needs it
    std::filesystem::create_directories(configDir, ignored);
    const InstanceLock lock(configDir / "instance.lock");
    if (!firstInstance(lock, log)) {
        return 0;
    }

    Runtime runtime(log, configDir);
    TrayStatusItem statusItem;
    ModalDialogs dialogs(log);
    NoFeedUpdater updater;
    UpdateController updates(updater, log);
    WindowMenuBars menuBars;
    std::unique_ptr<AboutPanel> about; // made on first showing, in the desktop's look of that moment
    SequenceLabelCache sequenceLabels([&runtime] { return runtime.paths.activeProfileDir(); });
    LiveSchemaServices schemaServices(runtime.store, runtime.platform.workspace(), sequenceLabels);
    const EditorSchema schema(schemaServices);
    QtMenuPresenter menus;
    const std::optional<std::string> feedbackURL = AppInfo::feedbackURL();
    EditorWindowController editor({
        .services =
            [&] {
                return EditorServices{
                    .store = runtime.store,
                    .paths = runtime.paths,
                    .defaults = runtime.platform.userDefaults(),
                    .sequenceLabels = sequenceLabels,
                    .schema = schema,
                    .log = log,
                    .timers = runtime.mainQueue,
                    .systemGestureConflict =
                        [&runtime](const TriggerSpec& trigger) {
                            return runtime.systemGestures.conflict(trigger);
                        },
                    .reloadEngine = [&runtime] { runtime.engine.reload(); },
                };
            },
        .menus = menus,
        .dialogs = dialogs,
        .menuBarFor = [&menuBars](QWidget& window) { return menuBars.menuBarFor(window); },
        .hooks = {.reconcileProfiles = [&runtime] { runtime.store.reconcile(); },
                  .sendFeedback = feedbackURL ? std::function<void()>([&runtime, &feedbackURL] {
                      runtime.platform.workspace().openURL(*feedbackURL);
                  })
                                              : std::function<void()>()},
    });
    AppDelegate delegate(
        {
            .defaults = runtime.platform.userDefaults(),
            .permissions = runtime.platform.permissions(),
            .engine = runtime.engineSwitch,
            .statusItem = statusItem,
            .log = log,
            .revealConfigFolder = [&runtime] { runtime.paths.revealDir(); },
            // Unsaved edits in the editor are saved, discarded or keep the program running first.
            .quit =
                [&editor] {
                    if (editor.settleBeforeQuit()) {
                        QCoreApplication::quit();
                    }
                },
            .mainQueue = runtime.mainQueue,
            .dialogs = dialogs,
            .updates = updates,
            .menuBar = menuBars,
            .hideWindows = &ActivationPolicy::hideOrdinaryWindows,
            .openURL = [&runtime](const std::string& url) { runtime.platform.workspace().openURL(url); },
            .supportAddress = AppInfo::supportAddress(),
        },
        {.showAbout =
             [&about] {
                 if (!about) {
                     about = std::make_unique<AboutPanel>(Theme::desktopLook(), AppInfo::version(),
                                                          AppInfo::supportAddress());
                 }
                 about->present();
             },
         .showEditor = [&editor] { editor.show(); }});
    runtime.mainQueue.post([&delegate] { delegate.applicationDidFinishLaunching(); });
    return QApplication::exec();
}

} // namespace fw
