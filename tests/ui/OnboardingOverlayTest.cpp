/*
 * Tests OnboardingOverlay, which covers its host window during the tour steps that belong to that
 * window. It draws a scrim that dims everything except a ringed hole around the target, with a
 * callout card below the target. The overlay's buttons drive the coordinator, and its gate buttons
 * call the quit and relaunch hooks. Tests grab the host as an image and compare pixels with Theme
 * colours, saving snapshots to FW_UI_SNAPSHOTS_DIR. They also check mouse pass-through, Return
 * handling, focus kept across steps and screen-reader descriptions. The fixture is a 640×480
 * settings window with one button marked openEditor at (40,40,160,30).
 */
#include "ui/OnboardingOverlay.h"

#include "log/EventLog.h"
#include "platform/fake/FakeJournal.h"
#include "platform/fake/FakeUserDefaults.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/SpotlightLayout.h"
#include "ui/Theme.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Colours of one picture, compared to within antialiasing and rounding.
bool near(QRgb actual, QColor expected, int tolerance = 3) {
    // Every channel must lie within the tolerance. Alpha is not compared, since shot() returns
    // opaque RGB32 pixels.
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

QColor dimmed(QColor colour) {
    // A black scrim composited at scrimOpacity keeps 1 - opacity of each channel. At 0.4, for
    // example, a channel of 200 becomes 120.
    const double keep = 1 - SpotlightLayout::scrimOpacity;
    return QColor::fromRgbF(static_cast<float>(colour.redF() * keep),
                            static_cast<float>(colour.greenF() * keep),
                            static_cast<float>(colour.blueF() * keep));
}

// A plain window of the settings kind: a background in the look's window colour and one marked button,
// under the tour's overlay.
class OnboardingOverlayTest : public testing::Test {
protected:
    OnboardingOverlayTest() {
        host.resize(640, 480);
        // Fills the host with its palette's Window colour, which the pixel checks use as the
        // undimmed background.
        host.setAutoFillBackground(true);
        button->setGeometry(40, 40, 160, 30);
        OnboardingAnchors::mark(*button, OnboardingTarget::openEditor);
        host.show();
    }
    template <class T = QPushButton> T* find(const char* name) const {
        // Yields null when the current step has no callout in this window, as well as when the
        // named child is missing.
        return overlay.callout() ? overlay.callout()->findChild<T*>(name) : nullptr;
    }
    // Converts the grab to RGB32, so pixel() values compare directly with QRgb colours.
    QImage shot() { return host.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Runs pending deferred deletions, so widgets scheduled with deleteLater stop turning up in
    // findChild lookups.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    OnboardingCoordinator tour{defaults, log, "facts"};
    QWidget host;
    // Owned by host, and built after it because it is declared later.
    QPushButton* button = new QPushButton(QStringLiteral("Open Profile Editor…"), &host);
    // Declared last, so it is built over a host that already has its button. The quit and relaunch
    // hooks only journal.
    OnboardingOverlay overlay{
        tour,
        OnboardingWindow::settings,
        host,
        {.quit = [this] { journal.record("quit"); }, .relaunch = [this] { journal.record("relaunch"); }}};
};

TEST_F(OnboardingOverlayTest, DimsTheWindowButTheRingedHoleAndShowsTheCalloutInBothLooks) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    tour.start("openEditor");
    ASSERT_NE(overlay.callout(), nullptr);
    EXPECT_EQ(overlay.targetRect(), QRectF(40, 40, 160, 30));
    // The hole is read once, since changing the palette does not move it.
    const QRectF hole = *overlay.hole();
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark" : "light");
        host.setPalette(Theme::palette(look));
        const QColor background = host.palette().color(QPalette::Window);
        const QImage image = shot();
        image.save(
            QStringLiteral(FW_UI_SNAPSHOTS_DIR "/tour-%1.png").arg(look == Look::dark ? "dark" : "light"));
        EXPECT_EQ(image.size(), QSize(640, 480));
        // (620,20) lies far from the target, so it must show the dimmed background.
        EXPECT_TRUE(near(image.pixel(620, 20), dimmed(background))) << "the window is dimmed";
        // x 36 is 4 pixels left of the button, so the hole reaches past the target's own
        // rectangle.
        EXPECT_TRUE(near(image.pixel(QPoint(36, 55)), background)) << "inside the hole, beside the button";
        // A wide tolerance, because the ring's edge pixel is antialiased.
        EXPECT_TRUE(near(image.pixel(QPoint(static_cast<int>(hole.left()), 55)), Theme::sky(), 40))
            << "the ring";
        // The callout: 12 under the target, its left edge kept 12 off the window's; a white card.
        const QPoint card(12, 40 + 30 + 12);
        EXPECT_EQ(overlay.callout()->geometry().topLeft(), card);
        // 12 pixels in from the corner lies inside the card and past its rounded edge.
        EXPECT_EQ(image.pixel(card + QPoint(12, 12)), QColor(Qt::white).rgb());
        const auto* text = find<QLabel>("onboardingText");
        int ink = 0;
        for (int y = 0; y < text->height(); ++y) {
            for (int x = 0; x < text->width(); ++x) {
                // Counts the label's pixels close to the ink colour, which shows its text was
                // drawn and not dimmed.
                ink += near(image.pixel(text->mapTo(&host, QPoint(x, y))), Theme::ink(), 8) ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 30);
        const auto* next = find("onboardingNext");
        // Samples the left edge of Next at half its height, where the button's sky fill is
        // expected.
        EXPECT_TRUE(near(image.pixel(next->mapTo(&host, QPoint(4, next->height() / 2))), Theme::sky(), 8));
    }
}

TEST_F(OnboardingOverlayTest, TheGatesCalloutWaitsWithItsTwoWaysOut) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    tour.start("accessibility");
    const QImage image = shot();
    image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/tour-gate.png"));
    const auto* relaunch = find("onboardingRelaunch");
    ASSERT_NE(relaunch, nullptr);
    // The fixture sets no relaunchHelps hook, and relaunch is still offered at the gate.
    EXPECT_TRUE(relaunch->isVisible());
    // Nothing clipped: every control of the card at its full width, inside the card's padding.
    const QRect card = overlay.callout()->geometry();
    // A fixed card width, also used when centring: 340 / 2 = 170.
    EXPECT_EQ(card.width(), 340);
    std::vector<QWidget*> controls;
    for (auto* text : overlay.callout()->findChildren<QLabel*>()) {
        controls.push_back(text);
    }
    for (auto* button : overlay.callout()->findChildren<QPushButton*>()) {
        controls.push_back(button);
    }
    for (auto* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_GE(control->width(), control->sizeHint().width());
        // card.right() + 1 is the first column past the card, so each control must end at least 16
        // pixels inside it.
        EXPECT_LE(control->mapTo(&host, QPoint(control->width(), 0)).x(), card.right() + 1 - 16);
    }
    // The relaunch button is drawn in its own palette colour, not behind the scrim.
    EXPECT_EQ(image.pixel(relaunch->mapTo(&host, QPoint(relaunch->width() / 2, 2))),
              relaunch->palette().color(QPalette::Button).rgb());
}

TEST_F(OnboardingOverlayTest, ATargetNoViewReportsDimsEverythingAndCentresTheCallout) {
    button->hide();
    tour.start("openEditor");
    // A hidden target gives no hole.
    EXPECT_EQ(overlay.hole(), std::nullopt);
    const QImage image = shot();
    const QColor background = host.palette().color(QPalette::Window);
    EXPECT_TRUE(near(image.pixel(45, 55), dimmed(background)));
    // With no target, the card is centred on the window: x 320 - 170 = 150, and y is the middle at
    // 240 plus 12.
    EXPECT_EQ(overlay.callout()->geometry().topLeft(), QPoint(320 - 170, 240 + 12));
}

TEST_F(OnboardingOverlayTest, TheHoleAndCalloutFollowATargetThatMoves) {
    tour.start("openEditor");
    button->move(300, 200);
    // The repaint and the event processing let the overlay pick up the new position before the
    // checks.
    host.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay.targetRect(), QRectF(300, 200, 160, 30));
    // The target's centre x is 300 + 80 = 380, so x is 210. y is its bottom at 230 plus 12.
    EXPECT_EQ(overlay.callout()->geometry().topLeft(), QPoint(380 - 170, 230 + 12));
}

TEST_F(OnboardingOverlayTest, StaysOverWidgetsTheWindowAddsLater) {
    tour.start("openEditor");
    auto* later = new QWidget(&host);
    later->setGeometry(0, 0, 640, 480);
    later->show();
    QCoreApplication::processEvents();
    const auto stack = host.children();
    // The overlay and its callout come back to the top of the child order after a later sibling is
    // added.
    EXPECT_EQ(stack.at(stack.size() - 2), &overlay);
    EXPECT_EQ(stack.back(), overlay.callout());
}

TEST_F(OnboardingOverlayTest, TheScrimLetsClicksThroughToTheWindow) {
    tour.start("openEditor");
    // The scrim takes no mouse hit, so childAt finds the button under it and nothing on blank
    // ground.
    EXPECT_EQ(host.childAt(120, 55), button);
    EXPECT_EQ(host.childAt(600, 400), nullptr);
}

// The callout's shadow lies on the dimmed window like the scrim: a control just beside the card, in plain
// sight, takes the click, which a margin kept around the card for its shadow had swallowed.
TEST_F(OnboardingOverlayTest, AControlJustBesideTheCalloutTakesTheClick) {
    auto* under = new QPushButton(&host);
    // A button filling the host and lowered beneath everything, so any click that passes the
    // overlay reaches it.
    under->setGeometry(host.rect());
    under->lower();
    under->show();
    int clicks = 0;
    QObject::connect(under, &QPushButton::clicked, [&clicks] { ++clicks; });
    tour.start("openEditor");
    const QRect card = overlay.callout()->geometry();
    // One point 3 pixels outside each edge of the card.
    const QPoint beside[] = {{card.right() + 3, card.center().y()},
                             {card.left() - 3, card.center().y()},
                             {card.center().x(), card.bottom() + 3},
                             {card.center().x(), card.top() - 3}};
    for (const QPoint& point : beside) {
        SCOPED_TRACE(testing::Message() << point.x() << ", " << point.y());
        EXPECT_EQ(host.childAt(point), under);
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(clicks, 4);
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, card.center());
    // The card itself swallows the click at its centre.
    EXPECT_EQ(clicks, 4) << "the card takes the clicks on it";
    const QColor background = under->palette().color(QPalette::Button);
    // Five pixels below the card, the shadow must be more than 2 grey levels darker than the
    // dimmed button colour.
    EXPECT_LT(qGray(shot().pixel(card.center().x(), card.bottom() + 5)), qGray(dimmed(background).rgb()) - 2)
        << "the card casts its shadow below it";
}

TEST_F(OnboardingOverlayTest, EachStepOffersItsButtons) {
    struct Case {
        const char* step;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
        const char* main;
    };
    const Case cases[] = {
        {"accessibility",
         {"onboardingQuit", "onboardingRelaunch"},
         {"onboardingSkip", "onboardingBack", "onboardingNext"},
         nullptr},
        {"openEditor", {"onboardingSkip", "onboardingNext"}, {"onboardingBack", "onboardingQuit"}, "Next"},
        {"allSet", {"onboardingSkip", "onboardingBack", "onboardingNext"}, {"onboardingRelaunch"}, "Done"},
    };
    QWidget editorHost;
    editorHost.resize(640, 480);
    // allSet is an editor step, so the settings overlay has no callout there and this second
    // overlay supplies it.
    OnboardingOverlay editorOverlay(tour, OnboardingWindow::editor, editorHost);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        tour.start(c.step);
        // The card comes from whichever overlay's window owns the step.
        OnboardingCallout* callout = overlay.callout() ? overlay.callout() : editorOverlay.callout();
        ASSERT_NE(callout, nullptr);
        for (const char* name : c.shown) {
            EXPECT_NE(callout->findChild<QPushButton*>(name), nullptr) << name;
        }
        for (const char* name : c.absent) {
            EXPECT_EQ(callout->findChild<QPushButton*>(name), nullptr) << name;
        }
        if (c.main) {
            EXPECT_EQ(callout->findChild<QPushButton*>("onboardingNext")->text(), c.main);
        }
    }
}

// The gate may wait for something switched on while the program runs (GNOME's extension) once the permission
// is there: a relaunch brings nothing then, and the gate offers none, from the poll that finds it so.
TEST_F(OnboardingOverlayTest, TheGateOffersARelaunchOnlyWhileOneWouldHelp) {
    bool helps = false;
    // These hooks only answer whether a relaunch would help, so the polls below never move the
    // tour past the gate.
    tour.setHooks({.relaunchHelps = [&helps] { return helps; }});
    tour.start("accessibility");
    // With a relaunch that would not help, the gate shows Quit on its own.
    EXPECT_EQ(find("onboardingRelaunch"), nullptr);
    EXPECT_NE(find("onboardingQuit"), nullptr);
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    host.grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/tour-gate-without-relaunch.png"));

    // One poll after the answer changes, the card follows it, either way.
    for (const bool now : {true, false, true}) {
        SCOPED_TRACE(now);
        helps = now;
        tour.accessibilityPollTick();
        // A poll may rebuild the card, so the old one is deleted before the lookup.
        settle();
        EXPECT_EQ(find("onboardingRelaunch") != nullptr, now);
        EXPECT_EQ(tour.current()->id, "accessibility");
    }
    QTest::mouseClick(find("onboardingRelaunch"), Qt::LeftButton);
    // A click on the offered relaunch button reaches only the overlay's relaunch hook.
    EXPECT_EQ(journal.entries(), (Journal{"relaunch"}));
}

TEST_F(OnboardingOverlayTest, TheButtonsDriveTheTourAndTheGatesEndTheProgram) {
    tour.start("accessibility");
    QTest::mouseClick(find("onboardingQuit"), Qt::LeftButton);
    QTest::mouseClick(find("onboardingRelaunch"), Qt::LeftButton);
    EXPECT_EQ(journal.entries(), (Journal{"quit", "relaunch"}));
    // Neither gate button moves the tour.
    EXPECT_EQ(tour.current()->id, "accessibility");

    tour.start("openEditor");
    QTest::mouseClick(find("onboardingNext"), Qt::LeftButton);
    settle();
    EXPECT_EQ(tour.current()->id, "bindingRow");
    // Next leads to an editor step, so this settings overlay drops its callout and hides.
    EXPECT_EQ(overlay.callout(), nullptr) << "a step of the other window shows nothing here";
    EXPECT_TRUE(overlay.isHidden());

    tour.start("openEditor");
    QTest::mouseClick(find("onboardingSkip"), Qt::LeftButton);
    settle();
    EXPECT_EQ(tour.current(), std::nullopt);
    EXPECT_EQ(overlay.callout(), nullptr);
}

TEST_F(OnboardingOverlayTest, ReturnPressesNextWhereverTheFocusIsButNotAtTheGate) {
    auto* field = new QLineEdit(&host);
    field->setGeometry(40, 100, 160, 24);
    field->show();
    // Waits for the window to be active, so the key press reaches the field that has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    field->setFocus();
    tour.start("accessibility");
    // Return typed into an unrelated field does nothing at the gate.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(tour.current()->id, "accessibility");
    // Both the main Return key and the keypad's Enter press Next.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        tour.start("openEditor");
        QTest::keyClick(field, key);
        settle();
        ASSERT_TRUE(tour.current());
        EXPECT_EQ(tour.current()->id, "bindingRow") << "key " << key;
    }
}

// Going through the editor's steps from the keyboard: the focus stays on the callout's button pressed.
TEST_F(OnboardingOverlayTest, TheFocusStaysOnTheCalloutsButtonFromStepToStep) {
    QWidget editorHost;
    editorHost.resize(800, 600);
    auto* first = new QPushButton(QStringLiteral("Bindings"), &editorHost);
    first->setGeometry(20, 20, 100, 24);
    editorHost.show();
    OnboardingOverlay editorOverlay(tour, OnboardingWindow::editor, editorHost);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editorHost));
    // Focuses a callout button as the Tab key would, then presses it with Space as a keyboard user
    // does.
    const auto press = [&](const char* name) {
        auto* button = editorOverlay.callout()->findChild<QPushButton*>(name);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        settle();
    };
    tour.start("bindingTrigger");
    press("onboardingBack");
    EXPECT_EQ(tour.current()->id, "bindingToggle");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The step's new callout gives the focus to its button with the same name.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("onboardingBack"));
    press("onboardingNext");
    EXPECT_EQ(tour.current()->id, "bindingTrigger");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("onboardingNext"));
    EXPECT_TRUE(editorOverlay.callout()->isAncestorOf(QApplication::focusWidget()));
}

// The focus rests on the card's buttons, never on its text: a screen reader hears the step with whichever
// button has the focus, and the next step's with the next card's.
TEST_F(OnboardingOverlayTest, TheFocusedButtonTellsAScreenReaderTheStep) {
    QWidget editorHost;
    editorHost.resize(800, 600);
    editorHost.show();
    OnboardingOverlay editorOverlay(tour, OnboardingWindow::editor, editorHost);
    const auto description = [&](const char* name) {
        auto* button = editorOverlay.callout()->findChild<QPushButton*>(name);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
        // Each button's accessible name is its own label. The step is carried in the description.
        EXPECT_EQ(spoken->text(QAccessible::Name), button->text());
        return spoken->text(QAccessible::Description);
    };
    tour.start("bindingToggle");
    // bindingToggle is step 4 of the 14 in the table, and its text follows the step count.
    const QString toggle =
        QStringLiteral("Tour, step 4 of 14. This checkbox turns a binding on or off without deleting it.");
    for (const char* name : {"onboardingNext", "onboardingBack", "onboardingSkip"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(description(name), toggle);
    }
    QTest::mouseClick(editorOverlay.callout()->findChild<QPushButton*>("onboardingNext"), Qt::LeftButton);
    settle();
    ASSERT_EQ(tour.current()->id, "bindingTrigger");
    EXPECT_EQ(description("onboardingNext"),
              QStringLiteral("Tour, step 5 of 14. This side is the trigger: the gesture or key that sets the "
                             "binding off."));
}

TEST_F(OnboardingOverlayTest, RowsOfAMarkedListArePlacedFromIt) {
    QWidget editorHost;
    editorHost.resize(800, 600);
    auto* list = new QWidget(&editorHost);
    list->setGeometry(20, 60, 500, 300);
    OnboardingAnchors::mark(*list, OnboardingTarget::bindingsList);
    editorHost.show();
    OnboardingOverlay editorOverlay(tour, OnboardingWindow::editor, editorHost);
    tour.start("bindingToggle");
    // bindingToggle has no mark of its own and no sub-rectangles are set yet, so it has no
    // rectangle.
    EXPECT_EQ(editorOverlay.targetRect(), std::nullopt);
    editorOverlay.setSubRects(
        {{OnboardingTarget::bindingToggle, {OnboardingTarget::bindingsList, QRectF(0, 24, 30, 22)}}});
    // The list at (20,60) plus the offset (0,24) gives (20,84), with the sub-rectangle's size of
    // 30 by 22.
    EXPECT_EQ(editorOverlay.targetRect(), QRectF(20, 84, 30, 22));
}

} // namespace
} // namespace fw
