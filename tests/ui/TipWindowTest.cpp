/*
 * Tests the shared tip popup. The pure placement function is checked against worked edge cases.
 * Then, in a shown window with two sibling anchors, the tests check the popup's window flags,
 * width, wrapping, replacement, showing and hiding on hover, removal while another window of the
 * program is active, an info dot inside a disabled container, and that its colours ignore the
 * desktop palette. Each test reaches the tip through TipWindow::shared(), and the fixture hides it
 * after every test.
 */
#include "ui/TipWindow.h"

#include "ui/HoverTip.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TipWindow, PlacesTheTipCentredAboveTheAnchorAndKeepsItOnTheUsableArea) {
    // A usable area 1000 wide from x 0, starting 30 down under a panel; the tip is 280 × 40.
    const QRectF usable(0, 30, 1000, 700);
    // The expected origins imply a 4 px margin inside the usable area and a 6 px gap above the
    // anchor.
    const QSizeF tip(280, 40);
    struct Case {
        const char* what;
        QRectF anchor;
        std::optional<QRectF> usable;
        QPointF origin;
    };
    // Centred: the anchor's centre x is 450, and 450 − 140 gives 310; its top is 300, and 300 − 40
    // − 6 gives 254. On the right, centre 970 gives 830, whose right edge 1110 passes 996, so x
    // becomes 996 − 280 = 716. An anchor at y 75 would put the top at 29, above 30, so the tip
    // goes below: 75 + 20 + 6 = 101. In the 200-wide area, clamping right gives −84 and clamping
    // left gives 4, and the left margin wins.
    const Case cases[] = {
        {"centred, 6 above", {400, 300, 100, 20}, usable, {310, 254}},
        {"right edge 4 inside", {950, 300, 40, 20}, usable, {716, 254}},
        {"right edge exactly at the margin", {836, 300, 40, 20}, usable, {716, 254}},
        {"one pixel past the right margin", {837, 300, 40, 20}, usable, {716, 254}},
        {"one pixel short of the right margin", {835, 300, 40, 20}, usable, {715, 254}},
        {"left edge 4 inside", {0, 300, 40, 20}, usable, {4, 254}},
        {"left edge exactly at the margin", {134, 300, 20, 20}, usable, {4, 254}},
        {"one pixel past the left margin", {133, 300, 20, 20}, usable, {4, 254}},
        {"one pixel short of the left margin", {135, 300, 20, 20}, usable, {5, 254}},
        {"fits just under the top", {400, 76, 100, 20}, usable, {310, 30}},
        {"one pixel too high: below", {400, 75, 100, 20}, usable, {310, 101}},
        {"no screen: no adjustment", {-100, 0, 40, 20}, std::nullopt, {-220, -46}},
        {"wider than the screen: the left margin wins", {50, 300, 100, 20}, QRectF(0, 0, 200, 700), {4, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // place takes the anchor, the tip size and an optional usable area and returns the
        // top-left point, so these cases need no window.
        EXPECT_EQ(TipWindow::place(c.anchor, tip, c.usable), c.origin);
    }
}

class TipWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        window.move(300, 300);
        anchor->setGeometry(100, 100, 60, 20);
        other->setGeometry(200, 100, 60, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Hides the shared tip so a tip from one test is not still on screen when the next test
    // begins.
    void TearDown() override { TipWindow::shared().hide(); }

    static QImage shot() {
        // Converting to ARGB32 keeps the alpha, which the corner check reads.
        return TipWindow::shared().panel()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QWidget window;
    QWidget* anchor = new QWidget(&window);
    QWidget* other = new QWidget(&window);
};

TEST_F(TipWindowTest, AOneWordTipIsFullWidthAndEveryTipIsAnInputTransparentPopup) {
    TipWindow::shared().show("Word", *anchor);
    const QWidget* panel = TipWindow::shared().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // Even a single word gets the full 280 width.
    EXPECT_EQ(panel->width(), 280);
    EXPECT_EQ(panel->windowType(), Qt::ToolTip);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    // Showing the tip must not make it the active window, so the anchor's window keeps keyboard
    // focus.
    EXPECT_NE(QApplication::activeWindow(), panel);
    // A Wayland compositor shows it as a popup of the anchor's window, not as a window of its own.
    ASSERT_NE(panel->windowHandle(), nullptr);
    EXPECT_EQ(panel->windowHandle()->transientParent(), window.windowHandle());
    // Centred 6 above the anchor.
    const QRect a(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // QRect's bottom() is inclusive, so bottom + 1 is the first row below the tip; the gap to the
    // anchor is exactly 6.
    EXPECT_EQ(panel->geometry().bottom() + 1 + 6, a.top());
    EXPECT_EQ(panel->geometry().center().x(), a.center().x());
}

TEST_F(TipWindowTest, ALongTipWrapsAndGrowsTaller) {
    TipWindow::shared().show("Short", *anchor);
    const int oneLine = TipWindow::shared().panel()->height();
    TipWindow::shared().show(QString("A much longer explanation ").repeated(8), *anchor);
    EXPECT_EQ(TipWindow::shared().panel()->width(), 280);
    // The width stays 280, so the long text can only grow by wrapping into several lines, making
    // the tip much taller.
    EXPECT_GT(TipWindow::shared().panel()->height(), 3 * (oneLine - 12));
}

TEST_F(TipWindowTest, AnotherTipReplacesTheFirstAndAnAnchorOffScreenGetsNone) {
    TipWindow::shared().show("First", *anchor);
    QPointer<QWidget> first = TipWindow::shared().panel();
    TipWindow::shared().show("Second", *other);
    EXPECT_FALSE(first && first->isVisible()) << "two tips are never on screen together";
    // A QPointer turns null if the old panel is deleted, so this check holds whether the first
    // panel was hidden or destroyed.
    EXPECT_NE(TipWindow::shared().panel(), first.data());

    other->hide();
    TipWindow::shared().show("Hidden", *other);
    // Asking for a tip on a hidden anchor leaves no panel at all.
    EXPECT_EQ(TipWindow::shared().panel(), nullptr);
}

TEST_F(TipWindowTest, HoveringShowsTheTipAndLeavingOrHidingTheViewRemovesIt) {
    HoverTip::attach(*anchor, "Explains the control.");
    // The tip appears on the move into the attached view, with no wait in between.
    QTest::mouseMove(anchor, QPoint(10, 10));
    ASSERT_NE(TipWindow::shared().panel(), nullptr);
    QTest::mouseMove(other, QPoint(10, 10));
    EXPECT_EQ(TipWindow::shared().panel(), nullptr);

    QTest::mouseMove(anchor, QPoint(10, 10));
    ASSERT_NE(TipWindow::shared().panel(), nullptr);
    // Hiding the view removes its tip, though the pointer has not moved.
    anchor->hide();
    EXPECT_EQ(TipWindow::shared().panel(), nullptr);
}

// Opening another of the program's windows over the view (the editor over the settings) leaves the pointer
// where it was: its tip goes, and comes back only once this window is the active one again.
TEST_F(TipWindowTest, AnotherWindowOfTheProgramInFrontTakesTheTipAway) {
    HoverTip::attach(*anchor, "Explains the control.");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Moving onto the other widget first makes the next move a fresh entry into the anchor.
    QTest::mouseMove(other, QPoint(10, 10));
    QTest::mouseMove(anchor, QPoint(10, 10));
    ASSERT_NE(TipWindow::shared().panel(), nullptr);

    QWidget front;
    front.setGeometry(250, 250, 500, 400);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    // The tip goes as soon as another window of the program becomes active, though the pointer has
    // not moved.
    EXPECT_EQ(TipWindow::shared().panel(), nullptr);
    QTest::mouseMove(other, QPoint(10, 10));
    QTest::mouseMove(anchor, QPoint(10, 10));
    // Entering the anchor again while the front window is active still shows nothing.
    EXPECT_EQ(TipWindow::shared().panel(), nullptr);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseMove(other, QPoint(10, 10));
    QTest::mouseMove(anchor, QPoint(10, 10));
    EXPECT_NE(TipWindow::shared().panel(), nullptr);
}

TEST_F(TipWindowTest, AnInfoDotInADisabledContainerStaysAccentColouredAndShowsItsTip) {
    auto* dot = new InfoDot("Why this is off.", other);
    dot->move(20, 2);
    dot->show();
    // The container is disabled after the dot is shown. Pixels within 12 of the accent in both red
    // and blue are then counted.
    other->setEnabled(false);
    const QImage image = dot->grab().toImage();
    int sky = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sky +=
                std::abs(c.red() - Theme::sky().red()) < 12 && std::abs(c.blue() - Theme::sky().blue()) < 12
                    ? 1
                    : 0;
        }
    }
    EXPECT_GT(sky, 10) << "drawn in the accent, not greyed";
    QTest::mouseMove(dot, QPoint(5, 5));
    ASSERT_NE(TipWindow::shared().panel(), nullptr);
}

TEST_F(TipWindowTest, TheTipIsInkWithMintTextWhateverTheDesktopsLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QPalette desktop = QApplication::palette();
    QImage shots[2];
    for (const Look look : {Look::light, Look::dark}) {
        // The application palette is set to each look in turn, and the tip is shown again under
        // it.
        QApplication::setPalette(Theme::palette(look));
        TipWindow::shared().show("Starts when you press the keys in this order.", *anchor);
        const QImage image = shot();
        shots[static_cast<int>(look)] = image;
        image.save(
            QStringLiteral(FW_UI_SNAPSHOTS_DIR "/tip-%1.png").arg(look == Look::dark ? "dark" : "light"));
        EXPECT_EQ(image.width(), 280);
        // Left padding, halfway down: the ink background. The corner lies outside the rounding.
        EXPECT_EQ(image.pixel(5, image.height() / 2), Theme::ink().rgb());
        // The corner pixel lies outside the rounded outline, so it is mostly transparent.
        EXPECT_LT(image.pixelColor(0, 0).alpha(), 128);
        int mint = 0;
        int light = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Exact mint pixels can only come from the text itself. The lightness count also
                // takes in antialiased text edges.
                mint += image.pixel(x, y) == Theme::mint().rgb() ? 1 : 0;
                light += image.pixelColor(x, y).lightness() > 160 ? 1 : 0;
            }
        }
        EXPECT_GT(mint, 10) << "the text, in mint";
        EXPECT_GT(light, 150) << "a sentence of text";
    }
    QApplication::setPalette(desktop);
    // The images under the light and dark palettes must be identical, so the tip takes nothing
    // from the desktop.
    EXPECT_EQ(shots[0], shots[1]);
}

} // namespace
} // namespace fw
