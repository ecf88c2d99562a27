#include "ui/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace fw {

namespace {

QColor rgb(double red, double green, double blue) {
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QFont systemFont(int pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont monospaced(int pixels) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    return font;
}

struct LookColours {
    QColor window, base, alternateBase, button, text, dimmedText, disabledText, shadow;
};

LookColours colours(Look look) {
    if (look == Look::dark) {
        return {Theme::ink(),
                QColor(0x18, 0x21, 0x2b),
                Theme::ink2(),
                Theme::ink2(),
                Theme::mint(),
                QColor(0xa9, 0xb4, 0xbf),
                QColor(0x6b, 0x78, 0x86),
                QColor(0, 0, 0)};
    }
    return {Theme::canvas(),
            Qt::white,
            QColor(0xea, 0xec, 0xef),
            Qt::white,
            Theme::ink(),
            QColor(0x5f, 0x6a, 0x76),
            QColor(0xa3, 0xaa, 0xb2),
            QColor(0x9a, 0xa1, 0xa9)};
}

} // namespace

QColor Theme::sky() {
    return rgb(0.208, 0.455, 0.71);
}
QColor Theme::ink() {
    return rgb(0.125, 0.173, 0.224);
}
QColor Theme::ink2() {
    return rgb(0.157, 0.22, 0.271);
}
QColor Theme::tangerine() {
    return rgb(0.878, 0.478, 0.247);
}
QColor Theme::mint() {
    return rgb(0.965, 1.0, 0.973);
}
QColor Theme::canvas() {
    return rgb(0.957, 0.961, 0.965);
}
QColor Theme::cardStroke() {
    return withAlpha(ink(), 0.12);
}

const QFont& Theme::fontCaption() {
    static const QFont font = systemFont(10);
    return font;
}
const QFont& Theme::fontCaptionBold() {
    static const QFont font = systemFont(10, QFont::DemiBold);
    return font;
}
const QFont& Theme::fontSmall() {
    static const QFont font = systemFont(11);
    return font;
}
const QFont& Theme::fontSmallSemibold() {
    static const QFont font = systemFont(11, QFont::DemiBold);
    return font;
}
const QFont& Theme::fontBody() {
    static const QFont font = systemFont(12);
    return font;
}
const QFont& Theme::fontBodySemibold() {
    static const QFont font = systemFont(12, QFont::DemiBold);
    return font;
}
const QFont& Theme::fontTitle() {
    static const QFont font = systemFont(14, QFont::DemiBold);
    return font;
}
const QFont& Theme::fontMono() {
    static const QFont font = monospaced(QFontInfo(QGuiApplication::font()).pixelSize());
    return font;
}
const QFont& Theme::fontMonoSmall() {
    static const QFont font = monospaced(11);
    return font;
}
const QFont& Theme::fontMonoCaption() {
    static const QFont font = monospaced(10);
    return font;
}
const QFont& Theme::fontBadge() {
    static const QFont font = systemFont(11, QFont::Bold);
    return font;
}
const QFont& Theme::fontChevron() {
    static const QFont font = systemFont(8, QFont::DemiBold);
    return font;
}
const QFont& Theme::fontIconLarge() {
    static const QFont font = systemFont(26);
    return font;
}

QPalette Theme::palette(Look look) {
    const LookColours c = colours(look);
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::Button, c.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, c.dimmedText);
        palette.setColor(group, QPalette::ToolTipBase, ink());
        palette.setColor(group, QPalette::ToolTipText, mint());
        palette.setColor(group, QPalette::Highlight, disabled ? c.disabledText : sky());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, sky());
        palette.setColor(group, QPalette::Light, c.button.lighter(120));
        palette.setColor(group, QPalette::Midlight, c.button.lighter(110));
        palette.setColor(group, QPalette::Mid, c.shadow);
        palette.setColor(group, QPalette::Dark, c.shadow.darker(120));
        palette.setColor(group, QPalette::Shadow, c.shadow.darker(150));
    }
    return palette;
}

Look Theme::desktopLook() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Look::dark : Look::light;
}

void Theme::applySheetLook(QWidget& sheet) {
    // The light look's window colour is the canvas, and its groups draw alike active or not.
    sheet.setPalette(palette(Look::light));
    sheet.setAutoFillBackground(true);
}

void Theme::paintCardSurface(QPainter& painter, const QRectF& rect, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one-pixel hairline lies whole inside the card.
    const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(cardStroke(), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(edge, cornerRadius, cornerRadius);
    painter.restore();
}

} // namespace fw
