#include "app/TrayStatusItem.h"

#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/ShellFakes.h"
#include "support/QuietStdout.h"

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
class TrayStatusItemTest : public testing::Test, protected ShellFakes {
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
    TrayStatusItem tray;
    AppDelegate delegate{services(tray), {.showAbout = [this] { journal.record("about.show"); }}};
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
