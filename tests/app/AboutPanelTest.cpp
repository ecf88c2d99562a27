/*
 * Checks the about panel's credits text, how it draws in both looks, and where it appears on
 * screen. The drawing test gives the application a rendered app icon, so the panel has an icon to
 * show. It then grabs the panel into an RGB32 image, saves it as a snapshot, and counts pixels in
 * the theme's text colour under labels found by object name. The placement test relies on
 * present() centring a panel that is newly shown but leaving one that is already up where it was
 * moved.
 */
#include "app/AboutPanel.h"

#include "app/icons/AppIconRenderer.h"
#include "ui/ActivationPolicy.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(AboutPanel, TheCreditsCarryTheSupportAddressOnlyWhenThereIsOne) {
    // With an empty support address the credits are the sentence alone; with one, a blank line and
    // then the address follow it.
    EXPECT_EQ(AboutPanel::credits(""), "Powerful automation, small footprint.");
    EXPECT_EQ(AboutPanel::credits("help@example.org"),
              "Powerful automation, small footprint.\n\nhelp@example.org");
}

// Counts the pixels of the label drawn in the colour.
int pixelsOf(const QImage& image, const QWidget& panel, const char* label, const QColor& colour) {
    const auto* widget = panel.findChild<QLabel*>(label);
    int count = 0;
    for (int y = 0; y < widget->height(); ++y) {
        for (int x = 0; x < widget->width(); ++x) {
            // Each label-local point is mapped into panel coordinates because the image is a grab
            // of the whole panel; a pixel counts only when its RGB exactly equals the colour, so
            // antialiased edges add nothing.
            count += image.pixel(widget->mapTo(&panel, QPoint(x, y))) == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

TEST(AboutPanel, ShowsIconNameVersionAndCreditsInEitherLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    // The current window icon is kept so it can be put back at the end, since the application
    // object outlives this test.
    const QIcon icon = QApplication::windowIcon();
    QApplication::setWindowIcon(QPixmap::fromImage(AppIconRenderer::render(128, false)));
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark" : "light");
        AboutPanel panel(look, "0.1.0", "help@example.org");
        panel.present();
        EXPECT_EQ(panel.windowTitle(), "About Fernwright");
        EXPECT_FALSE(ActivationPolicy::isOrdinaryWindow(panel)) << "a panel, left up by tucking away";
        EXPECT_EQ(panel.findChild<QLabel*>("aboutVersion")->text(), "Version 0.1.0");
        // Converting to RGB32 makes pixel() values directly comparable with QColor::rgb().
        const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(
            QStringLiteral(FW_UI_SNAPSHOTS_DIR "/about-%1.png").arg(look == Look::dark ? "dark" : "light"));
        EXPECT_EQ(image.width(), AboutPanel::panelWidth);
        const QPalette palette = Theme::palette(look);
        const QColor background = palette.color(QPalette::Window);
        const QColor text = palette.color(QPalette::WindowText);
        // Point (4, 4) is expected to fall in the panel's margin, where only the window background
        // is painted.
        EXPECT_EQ(image.pixel(4, 4), background.rgb());
        const auto* iconLabel = panel.findChild<QLabel*>("aboutIcon");
        // A point 32 pixels into the icon label must be covered by the icon rather than the
        // background.
        EXPECT_NE(image.pixel(iconLabel->mapTo(&panel, QPoint(32, 32))), background.rgb());
        // More than 20 exact text-colour pixels show the name was drawn in this look's text
        // colour, not the other look's.
        EXPECT_GT(pixelsOf(image, panel, "aboutName", text), 20);
        EXPECT_GT(pixelsOf(image, panel, "aboutCredits", text), 20);
        // The address's line is shown whole below the sentence.
        const auto* credits = panel.findChild<QLabel*>("aboutCredits");
        // Three line spacings cover the sentence, the blank separator and the address, so the
        // label was not cut to fewer lines.
        EXPECT_GE(credits->height(), 3 * QFontMetrics(credits->font()).lineSpacing());
    }
    QApplication::setWindowIcon(icon);
}

TEST(AboutPanel, OpensCentredStaysWhereItIsMovedAndEscapeClosesIt) {
    AboutPanel panel(Look::light, "0.1.0", "");
    panel.present();
    // Waiting for activation lets the window system place the frame before its centre is measured.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    // Within what a window frame's margins shift it by.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    const auto offCentre = [&] { return (panel.frameGeometry().center() - middle).manhattanLength(); };
    EXPECT_LE(offCentre(), 8);
    panel.move(10, 20);
    panel.present();
    // A second present() while the panel is visible leaves the moved position alone.
    EXPECT_EQ(panel.pos(), QPoint(10, 20)) << "asked again while it is up";

    QTest::keyClick(&panel, Qt::Key_Escape);
    // Escape hides the panel, so the next present() counts as a new showing and centres it again.
    EXPECT_FALSE(panel.isVisible());
    panel.present();
    EXPECT_LE(offCentre(), 8) << "a new showing is centred";
}

} // namespace
} // namespace fw
