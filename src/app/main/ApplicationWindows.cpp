/*
 * Owns the program's windows apart from the tray: the editor, built up front, and the settings
 * window, about panel and editor schema, each made on first need. Application passes an empty
 * optional AppDelegate to appWindows, which keeps its address and returns the callbacks the
 * delegate uses to open windows. Those callbacks reach back into the delegate, so it must be
 * filled before they run. Each window shown is also raised through the desktop's workspace,
 * because Qt's own raise may be refused.
 */
#include "app/main/ApplicationWindows.h"

#include "app/AppInfo.h"
#include "app/EnvFacts.h"
#include "app/WindowMenuBars.h"
#include "app/main/AppRuntime.h"
#include "app/settings/SettingsWindow.h"
#include "editor/views/EditorWarmUp.h"
#include "editor/views/EditorWindow.h"
#include "profiles/ProfileResolver.h"
#include "ui/ActivationPolicy.h"
#include "ui/CoveringWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <unistd.h>

namespace fw {

namespace {

// The profile conversations of the application reach the editor through its window's controller.
class EditorLink final : public ProfileEditorLink {
public:
    // Forwards to the controller it was made with; the calls that need an EditorState do nothing
    // while the editor has none.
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

} // namespace

// The lambdas given to the editor capture this and read members only when called, so the editor's
// services are assembled fresh on each call rather than here.
ApplicationWindows::ApplicationWindows(Services services)
    : services_(services)
    , sequenceLabels_([&runtime = services.runtime] { return runtime.paths.activeProfileDir(); })
    , schemaServices_(services.runtime.store, services.runtime.platform.workspace(), sequenceLabels_)
    , tour_(services.runtime.platform.userDefaults(), services.log, envFacts())
    , keyMap_(services.log, services.runtime.platform.x11Display(),
              services.runtime.platform.ownWindowLayout())
    , editor_({
          .services =
              [this] {
                  AppRuntime& runtime = services_.runtime;
                  return EditorServices{
                      .store = runtime.store,
                      .paths = runtime.paths,
                      .defaults = runtime.platform.userDefaults(),
                      .sequenceLabels = sequenceLabels_,
                      .schema = schema(),
                      .log = services_.log,
                      .timers = runtime.mainQueue,
                      .systemGestureConflict =
                          [&runtime](const TriggerSpec& trigger) {
                              return runtime.systemGestures.conflict(trigger);
                          },
                      .reloadEngine = [&runtime] { runtime.engine.reload(); },
                  };
              },
          .menus = menus_,
          .dialogs = services.dialogs,
          .files = files_,
          .menuBarFor = [&menuBars =
                             services.menuBars](QWidget& window) { return menuBars.menuBarFor(window); },
          .hooks = {.reconcileProfiles = [&runtime = services.runtime] { runtime.store.reconcile(); },
                    .replayTour = [this] { tour_.start("bindingRow"); },
                    .sendFeedback = AppInfo::feedbackURL() ? std::function<void()>([this] {
                        // delegate_ is null until appWindows runs, and Application calls
                        // appWindows while building the delegate, so for a moment the optional is
                        // still empty; both checks cover that case.
                        if (delegate_ && *delegate_) {
                            (*delegate_)->mailSupport("Fernwright feedback");
                        }
                    })
                                                           : std::function<void()>()},
          .fieldServices =
              [this] {
                  AppRuntime& runtime = services_.runtime;
                  FieldServices fields{
                      menus_, files_, runtime.platform.workspace(), runtime.platform.displays(),
                      runtime.mainQueue, runtime.clock,
                      // Qt's scan code of a key press is its X key code, on Wayland too.
                      [this](const QKeyEvent& press) { return keyMap_.keyCodeOf(press.nativeScanCode()); },
                      runtime.platform.inputTap(), runtime.platform.deviceRegistry(), Recognizer::shared(),
                      runtime.platform.multitouchSource()};
                  // Switched off, the engine has stopped its touch devices.
                  fields.touchesHandled = [&runtime] { return runtime.engine.running(); };
                  return fields;
              },
      })
    , editorLink_(std::make_unique<EditorLink>(editor_))
    , relauncher_(QCoreApplication::applicationFilePath().toStdString(), ::getpid(),
                  services.runtime.platform.processLauncher(), services.log, [this] { quit(); }) {
    // Published for this object's lifetime; the destructor withdraws it so that no caller reaches
    // a destroyed tour.
    OnboardingCoordinator::setShared(&tour_);
}

ApplicationWindows::~ApplicationWindows() {
    OnboardingCoordinator::setShared(nullptr);
}

void ApplicationWindows::quit() {
    // The editor decides whether quitting may go ahead; when it answers false, nothing ends here
    // and the program keeps running.
    if (editor_.settleBeforeQuit()) {
        QCoreApplication::quit();
    }
}

AppWindows ApplicationWindows::appWindows(std::optional<AppDelegate>& delegate) {
    // Only the optional's address is kept, so it must outlive this object. Application declares it
    // before the windows, so it is destroyed after them.
    delegate_ = &delegate;
    return AppWindows{
        .showAbout =
            [this] {
                // Made on the first request and reused after, so a second About shows the same
                // panel.
                if (!about_) {
                    about_ = std::make_unique<AboutPanel>(Theme::desktopLook(), AppInfo::version(),
                                                          AppInfo::supportAddress());
                }
                about_->present();
            },
        .showSettings = [this, &delegate] { showSettings(*delegate); },
        .showEditor =
            [this] {
                editor_.show();
                raiseThroughDesktop(editor_.window());
                // The settings window may stay over the editor (the tour moves on from one to the other);
                // where no raise brings the editor past it, it gives way.
                if (settings_ && editor_.window()) {
                    // Both must exist: the settings window may never have been opened, and the
                    // editor may have no window.
                    CoveringWindow::stepAside(*editor_.window(), settings_->window());
                }
            },
        .engineSwitched =
            [this] {
                // Only an open settings window needs refreshing.
                if (settings_) {
                    settings_->refresh();
                }
            },
        .selectFirstBinding = [this] { editor_.selectFirstBinding(); },
        .bringForward =
            [this] {
                // bringForward may find no window to bring forward; the caller learns this from
                // the false result, and raiseThroughDesktop skips the null.
                QWidget* brought = ActivationPolicy::bringForward(editor_.window());
                raiseThroughDesktop(brought);
                return brought != nullptr;
            },
    };
}

void ApplicationWindows::warmUpEditor(std::chrono::milliseconds delay) {
    // The plan's one step builds the schema early, so that the editor's first opening does not pay
    // for it.
    warmUp_.schedule(delay, EditorWarmUp::plan({[this] { schema(); }}));
}

const EditorSchema& ApplicationWindows::schema() {
    // Built once on the first call, whether that comes from the warm-up or from the editor's
    // services, and reused after.
    if (!schema_) {
        schema_.emplace(schemaServices_);
    }
    return *schema_;
}

void ApplicationWindows::showSettings(AppDelegate& delegate) {
    // Made on the first call only; later calls reuse it, so the delegate passed then is not used.
    if (!settings_) {
        AppRuntime& runtime = services_.runtime;
        settings_ = std::make_unique<SettingsWindowController>(SettingsWindowController::Services{
            .app = delegate,
            .engine = runtime.engineSwitch,
            .defaults = runtime.platform.userDefaults(),
            .permissions = runtime.platform.permissions(),
            .loginItem = services_.loginItem,
            .updates = services_.updates,
            .log = services_.log,
            .mainQueue = runtime.mainQueue,
            .dialogs = services_.dialogs,
            .desktop = services_.desktopAccess,
            .unreadableProfiles =
                [&runtime] {
                    auto listing = ProfileResolver::list(runtime.store);
                    // A listing that fails gives an empty map, the same as one with no unreadable
                    // profiles.
                    return listing ? std::move(listing->skipped) : std::map<std::string, std::string>{};
                },
            .reloaded = [this] { editor_.rereadIfClean(); },
            .pollTick = [this] { tour_.accessibilityPollTick(); },
            .tourGate = {.quit = [this] { quit(); }, .relaunch = [this] { relauncher_.relaunch(); }},
            .menuBars = &services_.menuBars,
            .version = AppInfo::version(),
            .supportAddress = AppInfo::supportAddress(),
            .configFolder = runtime.paths.dir().string(),
            .look = Look::light, // whatever the desktop's look
        });
    }
    settings_->showWindow();
    raiseThroughDesktop(&settings_->window());
}

// Qt's raise brings the window to the front on most X11 window managers, but a Wayland desktop takes it from
// the program only with a token of the person's latest input, which a second start or a click in the
// desktop's tray does not carry; muffin and mutter on X11 refuse it after a second start too.
void ApplicationWindows::raiseThroughDesktop(const QWidget* window) {
    if (window) {
        // The workspace is told which window to raise by its title.
        services_.runtime.platform.workspace().raiseOwnWindow(window->windowTitle().toStdString());
    }
}

} // namespace fw
