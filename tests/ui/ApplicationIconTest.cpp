#include "ui/ApplicationIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// A window that notes whether the application had its icon when it was about to show.
class Window : public QWidget {
public:
    using QWidget::QWidget;
    bool iconAtShow = false;

protected:
    void showEvent(QShowEvent* event) override {
        iconAtShow = !QApplication::windowIcon().isNull();
        QWidget::showEvent(event);
    }
};

class ApplicationIconTest : public ::testing::Test {
protected:
    ApplicationIconTest() { ApplicationIcon::setShared(&icon); }
    ~ApplicationIconTest() override {
        ApplicationIcon::setShared(nullptr);
        QApplication::setWindowIcon(QIcon());
    }

    ApplicationIcon icon{[this] {
        ++made;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkGreen);
        return QIcon(pixmap);
    }};
    int made = 0;
};

// Whichever comes first sets the icon, once: a window about to show (a panel or a menu as much as an
// ordinary window), a view that draws it, the delay.
TEST_F(ApplicationIconTest, TheFirstWindowAboutToShowOrViewThatDrawsItOrTheDelaySetsItOnce) {
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "nothing is set before the launch has ended";

    icon.setAfter(1h);
    Window panel(nullptr, Qt::Tool);
    panel.show();
    EXPECT_TRUE(panel.iconAtShow);
    Window window;
    window.show();
    EXPECT_FALSE(ApplicationIcon::icon().isNull());
    EXPECT_EQ(made, 1);
}

// A question the launch asks draws the icon before the launch ends: nothing is left to wait for after it.
TEST_F(ApplicationIconTest, AViewThatDrawsTheIconGetsItAndNothingWaitsAfterwards) {
    EXPECT_FALSE(ApplicationIcon::icon().isNull());
    icon.setAfter(0ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(made, 1);
}

TEST_F(ApplicationIconTest, WithNoWindowItIsSetAfterTheDelay) {
    icon.setAfter(0ms);
    EXPECT_FALSE(icon.isSet()) << "not before the event loop has turned";
    ASSERT_TRUE(QTest::qWaitFor([&] { return icon.isSet(); }));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

// At the end of the launch, an ordinary window it showed (the tour's) takes the icon at once; the tray's
// frameless window does not make it come sooner.
TEST_F(ApplicationIconTest, AnOrdinaryWindowTheLaunchShowedTakesItAtOnce) {
    Window tour;
    tour.show();
    icon.setAfter(1h);
    EXPECT_TRUE(icon.isSet());
}

TEST_F(ApplicationIconTest, TheTraysWindowShowingAtTheEndOfTheLaunchDoesNotSetIt) {
    Window tray(nullptr, Qt::Window | Qt::FramelessWindowHint);
    tray.show();
    icon.setAfter(1h);
    EXPECT_FALSE(icon.isSet());
}

// The tray goes in once the launch is over; its window, which the window manager never sees, does not set
// the icon then either.
TEST_F(ApplicationIconTest, TheTraysWindowShowingAfterTheLaunchDoesNotSetIt) {
    icon.setAfter(1h);
    Window tray(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    tray.show();
    EXPECT_FALSE(icon.isSet());
    EXPECT_EQ(made, 0);
}

} // namespace
} // namespace fw
