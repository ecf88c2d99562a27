/*
 * Tests the panel that shows a HUD card in its own top-level window: the window's flags and
 * attributes, its mask with and without a compositor, replacing and dismissing, fading, placement
 * through FiredHUD, and picture files saved for a person to view. The tests find the panel's
 * window by listing visible top-level widgets rather than asking the panel. cardFrame strips the
 * shadow margin so the card can be compared with the rectangle handed to present.
 */
#include "app/ui/HUDPanel.h"

#include "actions/FiredHUD.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeDesktop.h"
#include "support/PictureChecks.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

// Any visible top-level widget counts, so a window left behind by an earlier message shows up as a
// second one.
std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows.push_back(widget);
        }
    }
    return windows;
}

// The card's frame: the window less its shadow margin.
QRect cardFrame(const QWidget* window) {
    const int margin = HUDCard::shadowMargin;
    // With margin m, a window at (100 - m, 80 - m) of size w + 2m gives a card at (100, 80) of
    // size w; the negative offsets shrink the right and bottom edges.
    return window->geometry().adjusted(margin, margin, -margin, -margin);
}

class HUDPanelTest : public ::testing::Test {
protected:
    // Presents content at (100, 80) in its fitted size and answers its window.
    QWidget* present(const HUDContentView& content) {
        const Size size = panel.fittedSize(content);
        // The rectangle places the card's frame; the window reaches a shadow margin beyond it on
        // every side.
        panel.present(content, {100, 80, size.width, size.height});
        const auto windows = visibleWindows();
        // Zero windows or more than one answer null, so a caller's ASSERT_TRUE fails if an old
        // window is still showing.
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    // The default-constructed panel, unlike the one in HUDPanelCompositing, is given no compositor
    // check.
    HUDPanel panel;
};

TEST_F(HUDPanelTest, TheWindowNeverTakesFocusOrClicksAndShowsAboveEverythingOnEveryDesktop) {
    QWidget* window = present(HUDContentView::make("Title", "Subtitle", {}));
    ASSERT_TRUE(window);
    const Qt::WindowFlags flags = window->windowFlags();
    for (const Qt::WindowType flag :
         {Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus, Qt::WindowTransparentForInput,
          Qt::WindowStaysOnTopHint, Qt::X11BypassWindowManagerHint}) {
        // Streaming the flag makes a failure name the missing one.
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    }
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window->testAttribute(Qt::WA_TransparentForMouseEvents));
    // No window of the application is active, so showing the card took focus from nothing.
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_FALSE(window->isActiveWindow());
    const QSize size = HUDCard::fittedSize(HUDContentView::make("Title", "Subtitle", {})).toSize();
    // The frame lands exactly on the rectangle given to present, which also shows that
    // panel.fittedSize agrees with HUDCard::fittedSize.
    EXPECT_EQ(cardFrame(window), QRect(QPoint(100, 80), size));
}

TEST(HUDPanelCompositing, WithoutACompositorTheWindowKeepsToTheRoundedCard) {
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited);
        // The panel asks this function whether a compositor is running; each pass answers one
        // fixed value.
        HUDPanel panel([composited] { return composited; });
        HUDConfig config;
        config.cornerRadius = 12;
        const HUDContentView content = HUDContentView::make("Title", "", config);
        const Size size = panel.fittedSize(content);
        panel.present(content, {100, 80, size.width, size.height});
        const auto windows = visibleWindows();
        ASSERT_EQ(windows.size(), 1U);
        const QRegion mask = windows.front()->mask();
        if (composited) {
            // An empty mask leaves the whole window visible, so the translucent shadow and
            // antialiased corners can blend.
            EXPECT_TRUE(mask.isEmpty()) << "the shadow and the soft corners show";
            continue;
        }
        // The mask is in window coordinates, so the frame is moved back by the window's position
        // and starts at (margin, margin).
        const QRect card = cardFrame(windows.front()).translated(-windows.front()->pos());
        EXPECT_EQ(mask.boundingRect(), card);
        EXPECT_TRUE(mask.contains(card.center()));
        // One pixel down and twelve across from the corner lies where the radius-12 curve has
        // reached the top edge, so it is inside; the corner pixel itself is outside.
        EXPECT_TRUE(mask.contains(QPoint(card.left() + 12, card.top() + 1)));
        EXPECT_FALSE(mask.contains(card.topLeft())) << "the rounded corner is cut away";
        EXPECT_FALSE(mask.contains(card.bottomRight()));
    }
}

TEST_F(HUDPanelTest, ANewMessageReplacesTheWindowAndDismissTakesItAway) {
    // Its window is not checked; the second present answers non-null only if this one's window has
    // gone.
    present(HUDContentView::make("First", "", {}));
    // One window on screen, not two.
    ASSERT_TRUE(present(HUDContentView::make("Second", "", {})));
    panel.dismiss();
    EXPECT_TRUE(visibleWindows().empty());
    // With nothing on screen there is nothing to do.
    panel.dismiss();
    panel.fadeOut(0.25);
    EXPECT_TRUE(visibleWindows().empty());
}

TEST_F(HUDPanelTest, FadingAnimatesTheWindowToTransparent) {
    QWidget* window = present(HUDContentView::make("Title", "", {}));
    ASSERT_TRUE(window);
    // The fade is given in seconds; 0.25 becomes the animation's 250 milliseconds.
    panel.fadeOut(0.25);
    // The animation is found as a child of the window, so it lives no longer than the window does.
    const auto* fade = window->findChild<QPropertyAnimation*>();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade->propertyName(), "windowOpacity");
    EXPECT_EQ(fade->duration(), 250);
    EXPECT_EQ(fade->endValue().toDouble(), 0);
    panel.dismiss();
}

TEST_F(HUDPanelTest, TheOverlayShowsTheCardOnTheScreenUnderThePointerThenTakesItAway) {
    ManualClock clock;
    // Time moves only when the test moves this clock, so the card's lifetime can be stepped
    // through exactly.
    ManualTimerLoop loop(clock);
    FakeDesktop desktop;
    desktop.addDisplay({.bounds = {0, 0, 1440, 900}});
    // The pointer at (10, 10) lies on the only display, so that display is the one chosen.
    desktop.pointer().place({10, 10});
    FiredHUD hud(loop, loop, desktop.displays(), desktop.pointer(), panel);
    HUDConfig config;
    config.title = "{{action}}";
    config.position = HUDPosition::bottomRight;
    hud.show(config, "⌘K", "Maximize window");
    // Runs whatever the loop holds pending before the window is looked for.
    loop.runPending();

    const auto windows = visibleWindows();
    ASSERT_EQ(windows.size(), 1u);
    const QRect card = cardFrame(windows.front());
    // QRect's right() is left + width - 1, so adding one gives the card's outer edge, here 24
    // pixels in from the 1440 by 900 display's corner.
    EXPECT_EQ(card.right() + 1, 1440 - 24);
    EXPECT_EQ(card.bottom() + 1, 900 - 24);
    // By 1.75 seconds on the manual clock the card must be gone.
    loop.advanceTo(1.75);
    EXPECT_TRUE(visibleWindows().empty());
}

// Pictures of the panel in its three looks, for a person to look at: the window as the desktop would
// show it, on a colourful backdrop that lets the translucency show.
TEST_F(HUDPanelTest, SnapshotsOfTheThreeLooks) {
    HUDConfig standard;
    standard.title = "Maximize window";
    standard.subtitle = "⌃⌥↑ on Trackpad";
    // custom keeps standard's two texts and changes only colours, corner radius and title size.
    HUDConfig custom = standard;
    custom.background = HUDColor{0.98, 0.95, 0.85, 0.95};
    custom.textColor = HUDColor{0.55, 0.1, 0.1, 1};
    custom.cornerRadius = 6;
    custom.titleSize = 22;
    HUDConfig wrapped;
    wrapped.title = "A long title that does not fit in one line of the card wraps onto the next ones";
    wrapped.subtitle = "and so does its subtitle, which goes on for a while to show how the second line "
                       "wraps below it, centred like the rest";
    struct Look {
        const char* name;
        HUDConfig config;
        // How many lines the title wraps to, used below as a lower bound on the text's height.
        int titleLines;
    };
    const Look looks[] = {
        {"default", standard, 1}, {"custom-colours", custom, 1}, {"long-wrapped", wrapped, 3}};
    // The backdrop shows this many pixels all round the window.
    constexpr int border = 24;
    constexpr int margin = HUDCard::shadowMargin;

    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        const HUDContentView content =
            HUDContentView::make(*look.config.title, *look.config.subtitle, look.config);
        QWidget* window = present(content);
        ASSERT_TRUE(window);
        const QPixmap shot = window->grab();
        QImage backdrop(shot.size() + QSize(2 * border, 2 * border), QImage::Format_ARGB32);
        QPainter painter(&backdrop);
        QLinearGradient gradient(0, 0, backdrop.width(), backdrop.height());
        gradient.setColorAt(0, QColor(40, 110, 190));
        gradient.setColorAt(1, QColor(230, 150, 60));
        painter.fillRect(backdrop.rect(), gradient);
        painter.end();
        // The plain backdrop is kept apart so expected colours can be read from it at the same
        // points after the window is drawn on a copy.
        QImage picture = backdrop.copy();
        painter.begin(&picture);
        painter.drawPixmap(border, border, shot);
        painter.end();
        const QString path = QStringLiteral(FW_UI_SNAPSHOTS_DIR "/hud-%1.png").arg(look.name);
        ASSERT_TRUE(picture.save(path)) << path.toStdString();

        // Reading the file back makes the checks cover what was written to disk.
        const QImage saved(path);
        // In the picture's coordinates the card starts the border plus the shadow margin in from
        // the top left.
        const QRect card(QPoint(border + margin, border + margin), HUDCard::fittedSize(content).toSize());
        ASSERT_EQ(saved.size(), card.size() + QSize(2 * (border + margin), 2 * (border + margin)));
        // In the left padding, halfway down: the card's colour over the backdrop. Far outside: the backdrop.
        const QPoint inPadding(card.left() + 10, card.center().y());
        const QColor background = QColor::fromRgbF(content.background.r, content.background.g,
                                                   content.background.b, content.background.a);
        // The card's background is translucent, so the padding is expected to show it over the
        // backdrop pixel beneath, within 3 per channel.
        EXPECT_TRUE(near(saved.pixelColor(inPadding), blended(background, backdrop.pixelColor(inPadding)), 3))
            << saved.pixelColor(inPadding).name().toStdString();
        // (2, 2) lies in the 24-pixel border, outside the window, so the backdrop must be
        // untouched there.
        EXPECT_EQ(saved.pixelColor(2, 2), backdrop.pixelColor(2, 2));

        // The text drew in its colour, centred, filling the card between its paddings.
        const QColor text = QColor::fromRgbF(content.textColor.r, content.textColor.g, content.textColor.b);
        // The wide tolerance of 60 lets antialiased glyph pixels count as text.
        const auto isText = [&](const QColor& seen) { return near(seen, text, 60); };
        EXPECT_GT(countPixels(saved, card, isText), 400);
        // Each bound starts at the opposite side of the card so the first text pixel found sets
        // all four.
        int top = card.bottom();
        int bottom = card.top();
        int left = card.right();
        int right = card.left();
        for (int y = card.top(); y <= card.bottom(); ++y) {
            for (int x = card.left(); x <= card.right(); ++x) {
                if (isText(saved.pixelColor(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const int padding = static_cast<int>(HUDContentView::verticalPadding);
        // The text's top and bottom each lie within 10 pixels of the vertical padding, so the text
        // fills the card between its paddings.
        EXPECT_NEAR(top - card.top(), padding, 10);
        EXPECT_NEAR(card.bottom() - bottom, padding, 10);
        // The middle of the text's horizontal span is within 3 pixels of the card's centre, as
        // centred lines give.
        EXPECT_NEAR((left + right) / 2, card.center().x(), 3);
        // Every title line takes at least the title's size in height.
        EXPECT_GT(bottom - top, look.titleLines * content.titleSize);
    }
    // Takes the last look's window away once all three pictures are saved.
    panel.dismiss();
}

} // namespace
} // namespace fw
