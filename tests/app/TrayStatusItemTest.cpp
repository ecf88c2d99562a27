#include "app/TrayStatusItem.h"

#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/ShellFakes.h"
#include "support/PictureChecks.h"
#include "support/QuietStdout.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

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
        QCoreApplication::processEvents(); // the tray goes in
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
    // The inner shape's middle: in the panel's ink only while on, in the icon's body while off.
    const QPalette palette = QGuiApplication::palette();
    ASSERT_EQ(on.size(), QSize(36, 36));
    EXPECT_EQ(on.pixelColor(23, 18), palette.color(QPalette::WindowText));
    EXPECT_EQ(off.pixelColor(23, 18), palette.color(QPalette::Window));
}

TEST_F(TrayStatusItemTest, ConfigFolderAndQuitReachTheirServices) {
    lines();
    journal.clear();
    choose("Open config folder");
    choose("Quit Fernwright");
    EXPECT_EQ(journal.entries(), (Journal{"paths.reveal", "app.quit"}));
}

TEST_F(TrayStatusItemTest, TheOpenMenuAnswersTheShortcutsItShowsWhereItsItemIsEnabled) {
    lines();
    QMenu& menu = tray.menu();
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    journal.clear();
    QTest::keyClick(&menu, Qt::Key_E, Qt::ControlModifier); // "Edit Profile…", disabled without a window
    QApplication::processEvents();
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_TRUE(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(journal.entries(), (Journal{"app.quit"}));
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(TrayStatusItemTest, AnAmpersandInATitleShowsAsWrittenAndMarksNoShortcutLetter) {
    TrayStatusItem named;
    named.create(
        {.menu = [] { return StatusMenu{StatusMenuEntry{.title = "R&D"}}; }, .command = {}, .click = {}});
    ASSERT_EQ(named.menu().actions().size(), 1);
    const QAction* entry = named.menu().actions().front();
    EXPECT_EQ(entry->iconText(), "R&D");
    EXPECT_TRUE(QKeySequence::mnemonic(entry->text()).isEmpty());
}

// The engine starts right after the launch creates the item, and must not wait while the desktop is asked for
// its tray: the icon is made on the next turn of the event loop and shown on the turn after, with the icon
// last set, so that work posted meanwhile (a key's action) does not wait for the showing; it says then that
// there is no tray.
TEST_F(TrayStatusItemTest, TheTrayGoesInOverTheNextTurnsOfTheEventLoopWithTheLastIconSet) {
    int told = 0;
    const auto noTray = [&told](bool appearsLater) {
        ++told;
        EXPECT_FALSE(appearsLater) << "no X11 tray is watched for offscreen";
    };
    TrayStatusItem later;
    later.create({.noPanel = noTray});
    later.setActive(true);
    later.setActive(false);
    std::optional<bool> placedBeforeAction;
    QMetaObject::invokeMethod(
        qApp, [&] { placedBeforeAction = later.placed(); }, Qt::QueuedConnection);
    EXPECT_FALSE(later.placed());

    QCoreApplication::processEvents();
    EXPECT_EQ(placedBeforeAction, false);
    EXPECT_EQ(told, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(later.placed());
    EXPECT_EQ(told, 1) << "offscreen there is no tray";
    EXPECT_TRUE(later.trayIcon().isVisible());
    const QImage shown = later.trayIcon().icon().pixmap(QSize(18, 18), 2.0).toImage();
    ASSERT_EQ(shown.size(), QSize(36, 36));
    EXPECT_EQ(shown.pixelColor(23, 18), QGuiApplication::palette().color(QPalette::Window))
        << "the icon of the engine switched off";

    // An item gone before those turns leaves nothing queued behind, nor one gone between them.
    for (const int turns : {0, 1}) {
        auto gone = std::make_unique<TrayStatusItem>();
        gone->create({.noPanel = noTray});
        for (int turn = 0; turn < turns; ++turn) {
            QCoreApplication::processEvents();
        }
        gone.reset();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(told, 1) << turns;
    }
}

// Asked to wait after the launch, the item stays out of the tray over the turns that would have put it in,
// and goes in once the wait is over.
TEST_F(TrayStatusItemTest, ATrayAskedToWaitGoesInOnceTheWaitIsOver) {
    int told = 0;
    // Longer than a loaded machine takes for the two turns, which would otherwise see the wait end.
    TrayStatusItem waiting(std::chrono::seconds(2));
    waiting.create({.noPanel = [&told](bool) { ++told; }});
    waiting.setActive(true);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(waiting.placed());
    EXPECT_EQ(told, 0);
    ASSERT_TRUE(QTest::qWaitFor([&waiting] { return waiting.placed(); }, 10'000));
    EXPECT_EQ(told, 1);
}

// A picture for a person to look at, checked as it was saved: every item's text drew, enabled ones darker
// than disabled ones, and a shortcut at the right where the item has one.
TEST_F(TrayStatusItemTest, SnapshotOfTheStatusMenu) {
    lines();
    QMenu& menu = tray.menu();
    menu.adjustSize();
    const QPixmap shot = menu.grab();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QString path = FW_UI_SNAPSHOTS_DIR "/status-menu.png";
    ASSERT_TRUE(shot.save(path));

    const QImage saved(path);
    ASSERT_EQ(saved.size(), menu.size());
    // Right of an item's text without a shortcut: only the menu's background.
    const QRect plain = menu.actionGeometry(action("Disable gestures"));
    const QColor background = saved.pixelColor(plain.left() + plain.width() * 7 / 8, plain.center().y());
    const auto inked = [&](const QColor& seen) {
        return std::abs(seen.lightness() - background.lightness()) > 30;
    };
    const auto darkest = [&](const QRect& area) {
        int lightness = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                lightness = std::min(lightness, saved.pixelColor(x, y).lightness());
            }
        }
        return lightness;
    };
    int enabledInk = 0;    // the lightest of the enabled items' darkest pixels
    int disabledInk = 255; // the darkest of the disabled items' darkest pixels
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        SCOPED_TRACE(action->text().toStdString());
        const QRect item = menu.actionGeometry(action).adjusted(2, 2, -2, -2); // clear of the menu's frame
        const QRect label(item.left(), item.top(), item.width() / 2, item.height());
        const QRect shortcut(item.right() - item.width() / 4, item.top(), item.width() / 4, item.height());
        EXPECT_GT(countPixels(saved, label, inked), 20);
        EXPECT_EQ(countPixels(saved, shortcut, inked) > 0, !action->shortcut().isEmpty());
        if (action->isEnabled()) {
            enabledInk = std::max(enabledInk, darkest(label));
        } else {
            disabledInk = std::min(disabledInk, darkest(label));
        }
    }
    EXPECT_LT(enabledInk, disabledInk) << "enabled items are drawn darker than disabled ones";
}

} // namespace
} // namespace fw
