#include "app/main/Application.h"

#include "actions/Actions.h"
#include "actions/AppSwitcher.h"
#include "actions/DebugTrace.h"
#include "actions/FiredHUD.h"
#include "actions/Pause.h"
#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/DefaultProfileQuestion.h"
#include "app/EnvFacts.h"
#include "app/FeedUpdater.h"
#include "app/FileHandoff.h"
#include "app/OpenedProfileFiles.h"
#include "app/ProcessEntry.h"
#include "app/ProfileEditorLink.h"
#include "app/QtMainLoop.h"
#include "app/Relauncher.h"
#include "app/TrayStatusItem.h"
#include "app/UpdateController.h"
#include "app/WindowMenuBars.h"
#include "app/icons/AppIconRenderer.h"
#include "app/main/EngineSwitch.h"
#include "app/settings/SettingsWindowController.h"
#include "app/ui/HUDPanel.h"
#include "base/InstanceLock.h"
#include "base/SteadyClock.h"
#include "base/ThreadTimerLoop.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "editor/model/LiveSchemaServices.h"
#include "editor/model/SequenceLabelCache.h"
#include "editor/views/EditorWindowController.h"
#include "editor/views/QtFileDialogs.h"
#include "editor/views/QtMenuPresenter.h"
#include "engine/ActionBridge.h"
#include "engine/Engine.h"
#include "engine/Recognizer.h"
#include "engine/SystemGestures.h"
#include "log/EventLog.h"
#include "platform/linux/LinuxDesktopAccess.h"
#include "platform/linux/LinuxLoginItem.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/SyslogSystemLog.h"
#include "platform/linux/x11/CompositingManager.h"
#include "platform/linux/x11/X11Keyboard.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileStore.h"
#include "ui/ActivationPolicy.h"
#include "ui/ModalDialog.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace fw {

namespace {

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 64, 128, 256, 512}) {
        icon.addPixmap(QPixmap::fromImage(AppIconRenderer::render(size, false)));
    }
    return icon;
}

constexpr std::chrono::seconds handoffTimeout{10};

// What a second start tells after handing the running one the files it was asked to open. Started again
// with nothing to open, the user is looking for the program: an empty list asks the running one to show
// its settings window, the one way back to it on a desktop without a tray.
std::string handOff(const std::filesystem::path& socket, const std::vector<std::string>& urls) {
    const auto sent = FileHandoff::send(socket, urls, handoffTimeout);
    if (urls.empty()) {
        return sent ? "; it shows its settings window and this second start ends"
                    : "; this second start ends so that no binding fires twice (the running one could not "
                      "be asked to show its settings window: " +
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

// The process-wide instances, in the order they depend on each other, published as the shared ones while
// they live. Main thread.
struct Runtime {
    Runtime(EventLog& log, const std::filesystem::path& configDir)
        : log(log)
        , platform(log, configDir / "defaults.json")
        , store(configDir, systemLog, log)
        , paths(store, platform.workspace())
        , appSwitcher(mainQueue, platform.eventPoster(), log, pause)
        , compositing(platform.x11Display())
        , panel([this] { return compositing.running(); })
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
    CompositingManager compositing;
    HUDPanel panel;
    FiredHUD hud;
    Actions actions;
    ActionBridge bridge;
    Recognizer recognizer;
    SystemGestures systemGestures;
    Engine engine;
    EngineSwitch engineSwitch;
};

// The profile conversations of the application reach the editor through its window's controller.
class EditorLink final : public ProfileEditorLink {
public:
    explicit EditorLink(EditorWindowController& editor)
        : editor_(editor) {}
    void show() override { editor_.show(); }
    void selectFirstBinding() override { editor_.selectFirstBinding(); }
    bool hasState() const override { return editor_.state() != nullptr; }
    void afterManagerMutation() override {
        if (EditorState* state = editor_.state()) {
            state->afterManagerMutation();
        }
    }
    void manageProfiles(const std::string& highlightID) override {
        if (EditorState* state = editor_.state()) {
            state->setHighlightProfileID(highlightID);
            state->setManagingProfiles(true);
        }
    }

private:
    EditorWindowController& editor_;
};

// The program's key code of a key pressed in one of its windows: on X11, Qt hands over the key's symbol,
// which the keyboard mapping of the platform turns back into a key code (letters by their unshifted symbol).
std::optional<std::int64_t> keyCodeOf(const QKeyEvent& press) {
    std::uint32_t keysym = press.nativeVirtualKey();
    if (keysym >= 'A' && keysym <= 'Z') {
        keysym += 'a' - 'A';
    }
    if (const auto key = X11Keyboard::keyOfKeysym(keysym)) {
        return key;
    }
    if (const auto media = X11Keyboard::mediaKeyOfKeysym(keysym)) {
        return kMediaKeyCodeBase + *media;
    }
    return std::nullopt;
}

double wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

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
    // Qt has taken its own options out of the arguments by now.
    const std::vector<std::string> urls = FileHandoff::urlsOfArguments(commandLineArguments(argc, argv));
    const std::filesystem::path socket = FileHandoff::socketPath(configDir);
    const InstanceLock lock(configDir / "instance.lock");
    if (!firstInstance(lock, socket, urls, log)) {
        return 0;
    }

    Runtime runtime(log, configDir);
    TrayStatusItem statusItem;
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
    LinuxDesktopAccess desktopAccess(runtime.platform.x11Display());
    std::unique_ptr<AboutPanel> about; // made on first showing, in the desktop's look of that moment
    SequenceLabelCache sequenceLabels([&runtime] { return runtime.paths.activeProfileDir(); });
    LiveSchemaServices schemaServices(runtime.store, runtime.platform.workspace(), sequenceLabels);
    const EditorSchema schema(schemaServices);
    QtMenuPresenter menus;
    // Before the windows, which show it and go before it.
    OnboardingCoordinator tour(runtime.platform.userDefaults(), log, envFacts());
    OnboardingCoordinator::setShared(&tour);
    QtFileDialogs files;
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
        .files = files,
        .menuBarFor = [&menuBars](QWidget& window) { return menuBars.menuBarFor(window); },
        .hooks = {.reconcileProfiles = [&runtime] { runtime.store.reconcile(); },
                  .replayTour = [&tour] { tour.start("bindingRow"); },
                  .sendFeedback = feedbackURL ? std::function<void()>([&runtime, &feedbackURL] {
                      runtime.platform.workspace().openURL(*feedbackURL);
                  })
                                              : std::function<void()>()},
        .fieldServices =
            [&] {
                return FieldServices{menus,
                                     files,
                                     runtime.platform.workspace(),
                                     runtime.platform.displays(),
                                     runtime.mainQueue,
                                     runtime.clock,
                                     &keyCodeOf,
                                     runtime.platform.inputTap(),
                                     runtime.platform.deviceRegistry(),
                                     Recognizer::shared()};
            },
    });
    EditorLink editorLink(editor);
    DefaultProfileQuestion defaultProfileQuestion({runtime.platform.userDefaults(), runtime.store,
                                                   runtime.mainQueue, dialogs, runtime.engineSwitch,
                                                   editorLink, log});
    const auto quit = [&editor] {
        // Unsaved edits in the editor are saved, discarded or keep the program running first.
        if (editor.settleBeforeQuit()) {
            QCoreApplication::quit();
        }
    };
    Relauncher relauncher(QCoreApplication::applicationFilePath().toStdString(), ::getpid(),
                          runtime.platform.processLauncher(), log, quit);
    std::optional<AppDelegate> delegate;
    std::unique_ptr<SettingsWindowController> settings; // made on first showing, kept for the process
    const auto openURL = [&runtime](const std::string& url) { runtime.platform.workspace().openURL(url); };
    delegate.emplace(
        AppDelegate::Services{
            .defaults = runtime.platform.userDefaults(),
            .permissions = runtime.platform.permissions(),
            .engine = runtime.engineSwitch,
            .statusItem = statusItem,
            .log = log,
            .revealConfigFolder = [&runtime] { runtime.paths.revealDir(); },
            .quit = quit,
            .mainQueue = runtime.mainQueue,
            .dialogs = dialogs,
            .updates = updates,
            .menuBar = menuBars,
            .hideWindows = &ActivationPolicy::hideOrdinaryWindows,
            .openURL = openURL,
            .supportAddress = AppInfo::supportAddress(),
            .tour = &tour,
            .tourFinished = [&defaultProfileQuestion] { defaultProfileQuestion.maybeAsk(); },
        },
        AppWindows{
            .showAbout =
                [&about] {
                    if (!about) {
                        about = std::make_unique<AboutPanel>(Theme::desktopLook(), AppInfo::version(),
                                                             AppInfo::supportAddress());
                    }
                    about->present();
                },
            .showSettings =
                [&] {
                    if (!settings) {
                        settings =
                            std::make_unique<SettingsWindowController>(SettingsWindowController::Services{
                                .app = *delegate,
                                .engine = runtime.engineSwitch,
                                .defaults = runtime.platform.userDefaults(),
                                .permissions = runtime.platform.permissions(),
                                .loginItem = loginItem,
                                .updates = updates,
                                .log = log,
                                .mainQueue = runtime.mainQueue,
                                .dialogs = dialogs,
                                .desktop = desktopAccess,
                                .openURL = openURL,
                                .pollTick = [&tour] { tour.accessibilityPollTick(); },
                                .tourGate = {.quit = quit,
                                             .relaunch = [&relauncher] { relauncher.relaunch(); }},
                                .menuBars = &menuBars,
                                .version = AppInfo::version(),
                                .supportAddress = AppInfo::supportAddress(),
                                .look = Look::light, // whatever the desktop's look
                            });
                    }
                    settings->showWindow();
                },
            .showEditor = [&editor] { editor.show(); },
            .engineSwitched =
                [&settings] {
                    if (settings) {
                        settings->refresh();
                    }
                },
            .selectFirstBinding = [&editor] { editor.selectFirstBinding(); },
        });
    OpenedProfileFiles opened({log, dialogs, runtime.store, runtime.engineSwitch, editorLink});
    // Only the lock's holder takes over the socket: a run without a usable lock may not be the only one.
    std::unique_ptr<FileHandoff> handoff;
    if (lock.state() == InstanceLock::State::held) {
        handoff = std::make_unique<FileHandoff>(socket, log,
                                                [&opened, &delegate](const std::vector<std::string>& handed) {
                                                    if (handed.empty()) {
                                                        delegate->perform(StatusCommand::settings);
                                                    } else {
                                                        opened.open(handed);
                                                    }
                                                });
    }
    runtime.mainQueue.post([&delegate, &opened, &urls] {
        delegate->applicationDidFinishLaunching();
        if (!urls.empty()) {
            opened.open(urls);
        }
    });
    const int status = QApplication::exec();
    OnboardingCoordinator::setShared(nullptr);
    return status;
}

} // namespace fw
