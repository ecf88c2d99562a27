#include "EditorWindowRig.h"
#include "editor/views/EditorView.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>

namespace fw {
namespace {

class EditorWindowPictureTest : public EditorWindowRig {
protected:
    QImage picture(const QString& name) {
        QWidget& window = *controller.window();
        QCoreApplication::sendPostedEvents(); // the layout follows the texts that changed
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/editor-%1.png").arg(name));
        return image;
    }
    QRect placeOf(const char* name) const {
        const QWidget* widget = find(name);
        return {widget->mapTo(controller.window(), QPoint()), widget->size()};
    }
};

TEST_F(EditorWindowPictureTest, TheEditorIsLightUnderItsDarkHeaderWhateverTheDesktopsLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    twoProfiles();
    desktop.userDefaults().set("showAdvancedToggle", true);
    const QPalette desktopPalette = QApplication::palette();
    QImage shots[2];
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark desktop" : "light desktop");
        QApplication::setPalette(Theme::palette(look));
        controller.show();
        const QImage image = picture(look == Look::dark ? "dark" : "light");
        shots[static_cast<int>(look)] = image;
        EXPECT_EQ(image.size(), QSize(1000, 840));
        const QRect header = placeOf("editorHeader");
        EXPECT_EQ(image.pixel(2, 2), Theme::ink().rgb()) << "the band";
        EXPECT_EQ(image.pixel(2, header.bottom() + 20), Theme::canvas().rgb()) << "the canvas below";
        // The shown tab's chip is filled with the accent and labelled in white.
        const QRect chip = placeOf("tabBindings");
        EXPECT_EQ(image.pixel(chip.left() + chip.height() / 2, chip.top() + 2), Theme::sky().rgb());
        EXPECT_GT(countPixels(image, chip, [](const QColor& c) { return near(c, Qt::white, 30); }), 20);
        // The profile's name drew in mint on its chip.
        EXPECT_GT(
            countPixels(image, placeOf("profilePicker"), [](const QColor& c) { return c.lightness() > 180; }),
            40);
        EXPECT_EQ(find("combinedNote")->isVisible(), false);
        // Disabled while clean, Save & Reload still shows its label over its dimmed fill.
        const QRect save = placeOf("saveButton");
        const QColor fill = image.pixelColor(save.left() + 3, save.center().y());
        EXPECT_GT(
            countPixels(image, save, [&](const QColor& c) { return c.lightness() > fill.lightness() + 40; }),
            20);
        controller.window()->close();
        QTest::qWait(0);
    }
    EXPECT_EQ(shots[0], shots[1]);

    QApplication::setPalette(desktopPalette);
    controller.show();
    controller.state()->requestSwitch(combinedViewID);
    const QImage combined = picture("combined");
    EXPECT_TRUE(find("combinedNote")->isVisible());
    EXPECT_GT(
        countPixels(combined, placeOf("combinedNote"), [](const QColor& c) { return c.lightness() > 120; }),
        40)
        << "the note drew";
}

} // namespace
} // namespace fw
