#include "app/TrayStatusItem.h"

#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/FakeEngine.h"
#include "app/FakeMenuBar.h"
#include "app/FakeUpdater.h"
#include "app/UpdateController.h"
#include "base/ManualExecutor.h"
#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/QuietStdout.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <iostream>

namespace fw {
namespace {

struct MenuLine {
    std::string text; // "—" for a separator
    bool enabled;
    std::string shortcut;
    bool operator==(const MenuLine&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const MenuLine& line) {
        return out << line.text << (line.enabled ? "" : " (disabled)") << " " << line.shortcut;
    }
};

// The real tray item and menu, driven by a delegate over fakes, on the offscreen platform (which has no
// tray).
class TrayStatusItemTest : public testing::Test {
protected:
    void SetUp() override {
        delegate.applicationDidFinishLaunching();
        journal.clear();
    }

    std::vector<MenuLine> lines() {
        emit tray.menu().aboutToShow();
        std::vector<MenuLine> out;
        for (QAction* action : tray.menu().actions()) {
            out.push_back({action->isSeparator() ? "—" : action->text().toStdString(), action->isEnabled(),
                           action->shortcut().toString().toStdString()});
        }
        return out;
    }
    QAction* action(const QString& text) {
        for (QAction* action : tray.menu().actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    void choose(const QString& text) {
        QAction* chosen = action(text);
        ASSERT_TRUE(chosen) << text.toStdString();
        chosen->trigger();
        QApplication::processEvents();
    }

    QuietStdout quiet;
    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    FakePermissions permissions{journal};
    FakeEngine engine{journal};
    TrayStatusItem tray;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    ManualExecutor mainQueue;
    FakeDialogs dialogs{journal};
    FakeUpdater updater{journal};
    UpdateController updates{updater, log};
    FakeMenuBar menuBar{journal};
    AppDelegate delegate{{.defaults = defaults,
                          .permissions = permissions,
                          .engine = engine,
                          .statusItem = tray,
                          .log = log,
                          .revealConfigFolder = [this] { journal.record("paths.reveal"); },
                          .quit = [this] { journal.record("app.quit"); },
                          .mainQueue = mainQueue,
                          .dialogs = dialogs,
                          .updates = updates,
                          .menuBar = menuBar},
                         {.showAbout = [this] { journal.record("about.show"); }}};
};

TEST_F(TrayStatusItemTest, TheMenuShowsTheDelegatesItemsWithTheirShortcuts) {
    const std::string version = "Fernwright v" + AppInfo::version();
    EXPECT_EQ(lines(), (std::vector<MenuLine>{
                           {version, false, ""},
                           {"About Fernwright", true, ""},
                           {"—", true, ""},
                           {"Disable gestures", true, ""},
                           {"—", true, ""},
                           {"Settings…", false, "Ctrl+,"},
                           {"Edit Profile…", false, "Ctrl+E"},
                           {"Open config folder", true, ""},
                           {"—", true, ""},
                           {"Quit Fernwright", true, "Ctrl+Q"},
                       }));
    EXPECT_EQ(log.snapshot().size(), 1u) << "offscreen there is no tray, which the launch logs";
    EXPECT_TRUE(tray.trayIcon().isVisible());
    EXPECT_EQ(tray.trayIcon().toolTip(), "Fernwright");
}

TEST_F(TrayStatusItemTest, ChoosingTheSwitchStoresItDrivesTheEngineAndRetitlesTheItem) {
    choose("Disable gestures");
    EXPECT_EQ(defaults.stored("engineEnabled"), DefaultsValue(false));
    EXPECT_EQ(journal.entries("engine.stop"), Journal{"engine.stop"});
    EXPECT_TRUE(action("Enable gestures"));
    const QImage off = tray.trayIcon().icon().pixmap(QSize(18, 18), 2.0).toImage();

    choose("Enable gestures");
    EXPECT_EQ(defaults.stored("engineEnabled"), DefaultsValue(true));
    EXPECT_EQ(journal.entries("engine.start"), Journal{"engine.start"});
    EXPECT_TRUE(action("Disable gestures"));
    const QImage on = tray.trayIcon().icon().pixmap(QSize(18, 18), 2.0).toImage();
    // The inner shape's middle: filled only while on.
    ASSERT_EQ(on.size(), QSize(36, 36));
    EXPECT_EQ(on.pixelColor(23, 18).alpha(), 255);
    EXPECT_EQ(off.pixelColor(23, 18).alpha(), 0);
}

TEST_F(TrayStatusItemTest, ConfigFolderAndQuitReachTheirServices) {
    lines();
    journal.clear();
    choose("Open config folder");
    choose("Quit Fernwright");
    EXPECT_EQ(journal.entries(), (Journal{"paths.reveal", "app.quit"}));
}

TEST_F(TrayStatusItemTest, SnapshotOfTheStatusMenu) {
    lines();
    tray.menu().adjustSize();
    const QPixmap shot = tray.menu().grab();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    EXPECT_TRUE(shot.save(FW_UI_SNAPSHOTS_DIR "/status-menu.png"));
}

} // namespace
} // namespace fw
