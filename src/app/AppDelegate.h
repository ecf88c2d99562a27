#pragma once

#include "app/EngineControl.h"
#include "app/MainMenu.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace fw {

class DesktopAccess;
class Dialogs;
class EventLog;
class Executor;
class OnboardingCoordinator;
class Permissions;
class UpdateController;
class UserDefaults;

// The windows and panels the status menu opens. One that is not there yet leaves its menu item disabled.
struct AppWindows {
    std::function<void()> showAbout{};
    std::function<void()> showSettings{};
    std::function<void()> showEditor{};
    // Whatever else shows the engine switch catches up after the delegate flipped it.
    std::function<void()> engineSwitched{};
    // Selects the first row of the editor's bindings list, so its trigger and action show.
    std::function<void()> selectFirstBinding{};
    // Brings the program's window on show (or minimised) to the front, the editor before the others;
    // false when none is.
    std::function<bool()> bringForward{};
};

// The application itself once it runs: the launch sequence in its fixed order, the status item with its
// menu, the main menu with the quit question, and the engine switch, kept across runs in the preference
// "engineEnabled". Main thread.
class AppDelegate {
public:
    static constexpr const char* enabledDefaultsKey = "engineEnabled";

    // What the delegate drives. The status item outlives the delegate.
    struct Services {
        UserDefaults& defaults;
        Permissions& permissions;
        EngineControl& engine;
        StatusItem& statusItem;
        EventLog& log;
        // Shows the configuration folder in the file manager; told why, on any thread, when none showed it.
        std::function<void(std::function<void(const std::string& reason)> failed)> revealConfigFolder;
        // The configuration folder, as a notice names it.
        std::string configFolder{};
        // Ends the program at once.
        std::function<void()> quit;
        Executor& mainQueue;
        Dialogs& dialogs;
        UpdateController& updates;
        AppMenuBar& menuBar;
        // Hides, without closing, every ordinary window of the program.
        std::function<void()> hideWindows{};
        // Hands a link to the desktop (a mail link to the mail program); told why, on any thread, when
        // nothing opened it.
        std::function<void(const std::string& url, std::function<void(const std::string& reason)> failed)>
            openURL{};
        // Puts text on the clipboard.
        std::function<void(const std::string& text)> copyText{};
        // The maker's address for support mail; empty: none.
        std::string supportAddress{};
        // The guided tour, started at the end of launch; none: no tour.
        OnboardingCoordinator* tour = nullptr;
        // Runs each time the tour finishes.
        std::function<void()> tourFinished{};
        // What the desktop lets the program reach: the tour's permission step also waits for the window
        // channel where the person must switch it on. None: the trust alone.
        DesktopAccess* desktop = nullptr;
    };

    explicit AppDelegate(Services services, AppWindows windows = {});
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Once, when the event loop has started.
    void applicationDidFinishLaunching();

    // The stored switch; absent, or stored as anything but a Boolean, it is on.
    bool engineEnabled() const;
    // Flips the stored switch, then starts or stops the engine and redraws the status icon to match. A switch
    // that cannot be stored stays as it was, and the person is told why.
    void toggleEnabled();

    // The status menu as it reads now.
    StatusMenu buildMenu() const;
    void perform(StatusCommand command);
    // A plain click opens the settings window (the menu while there is none); any other opens the menu.
    void statusItemClicked(StatusClick click);
    // The program was started again with nothing to open: its window on show comes to the front, and only
    // when none is on show does the settings window open.
    void reopen();

    // The main menu as it reads; without a support address the Help menu has no mail item.
    MainMenu mainMenu() const;
    // Starts the updater behind "Check for Updates…" and installs the main menu; once, at launch.
    void setupMainMenu();
    // The delegate's commands of the main menu; the editing ones are not the delegate's and do nothing.
    void perform(MainCommand command);
    // Asks on the next turn of the main queue, once the menu that asked has closed, whether to quit or to
    // keep running in the tray: only the quit button ends the program, any other answer tucks it away.
    void confirmQuit();
    // Hides the ordinary windows, unclosed, so the editor keeps unsaved edits; the engine goes on.
    void tuckIntoMenuBar();
    void showAbout();
    // Gives the tour the delegate's windows and the permission check, then starts it where the user left off.
    void startOnboarding();
    // A mail to the support address with the program and version in the subject, in the mail program.
    void emailSupport();
    // A mail to the support address about subject, in the mail program. Where the desktop has none, a
    // notice gives the address to write to and offers to copy it, as a click that does nothing would leave
    // the person without a way to write.
    void mailSupport(const std::string& subject);
    // Shows the configuration folder; when the desktop has no way to show it, a notice says so and where
    // the folder is, as a click that does nothing would leave the person guessing.
    void revealConfigFolder();

private:
    const std::function<void()>& handler(StatusCommand command) const;
    // The tour's permission step: the trust, and where windows are reached through a channel the person
    // must switch on, that channel answering. The engine's keys need only the trust.
    bool reachGranted() const;
    // The trust is there, but the channel has not said yet whether it answers.
    bool reachPending() const;
    // What the permission step waits for comes with a new process: the trust. The channel is switched on
    // while the program runs.
    bool relaunchHelps() const;
    // A failure callback for the desktop, callable on any thread: it runs tell on the main queue while the
    // delegate lives.
    std::function<void(const std::string& reason)>
    onMainQueue(std::function<void(const std::string& reason)> tell);

    Services services_;
    AppWindows windows_;
    std::function<void()> toggle_;
    std::function<void()> about_;
    std::function<void()> revealFolder_;
    // Queued work holds this weakly and does nothing once the delegate is gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace fw
