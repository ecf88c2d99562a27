/*
 * Converts between Qt colours and HUDColor and paints a clickable swatch: a rounded clip, a
 * grey-on-white checkerboard, the held colour over it, then the outline. A click opens a
 * non-blocking chooser seeded with the held colour. Its choice goes only to the callback, so the
 * swatch changes only through setColor.
 */
#include "editor/sheets/ColorWell.h"

#include "ui/Theme.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

constexpr int checker = 5;
constexpr double cornerRadius = 4;

// A whole 16-bit channel as a fraction: an 8-bit colour such as 51 comes back as 0.2 exactly.
double unit(quint16 channel) {
    return channel / 65535.0;
}

} // namespace

HUDColor hudColor(const QColor& picked) {
    const QRgba64 rgb = picked.toRgb().rgba64();
    return {unit(rgb.red()), unit(rgb.green()), unit(rgb.blue()), unit(rgb.alpha())};
}

QColor qColor(const HUDColor& color) {
    return QColor::fromRgbF(static_cast<float>(color.r), static_cast<float>(color.g),
                            static_cast<float>(color.b), static_cast<float>(color.a));
}

ColorWell::ColorWell(std::function<void(HUDColor)> onPick, QWidget* parent)
    : QAbstractButton(parent)
    , onPick_(std::move(onPick)) {
    setCursor(Qt::PointingHandCursor);
    // The well never grows or shrinks in a layout: it keeps its 44 by 22 hint.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &ColorWell::choose);
}

void ColorWell::setColor(const HUDColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void ColorWell::choose() {
    auto* chooser = new QColorDialog(this);
    chooser->setObjectName(QStringLiteral("colorChooser"));
    // The dialog is deleted when closed, so each click builds a fresh one.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Before the colour: without the opacity control the chooser drops the colour's opacity.
    chooser->setOption(QColorDialog::ShowAlphaChannel);
    chooser->setCurrentColor(qColor(color_));
    chooser->setWindowModality(Qt::WindowModal);
    connect(chooser, &QColorDialog::colorSelected, this,
            [this](const QColor& picked) { onPick_(hudColor(picked)); });
    chooser->open();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the one-pixel outline falls on whole pixels inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(rect(), Qt::white);
    for (int y = 0; y < height(); y += checker) {
        // Odd rows start one square in: with 5-pixel squares, row 0 fills x 0, 10, 20 and row 5
        // fills x 5, 15, 25, leaving white squares between them.
        for (int x = (y / checker % 2) * checker; x < width(); x += 2 * checker) {
            painter.fillRect(x, y, checker, checker, QColor(0xcc, 0xcc, 0xcc));
        }
    }
    painter.fillRect(rect(), qColor(color_));
    // Restoring drops the clip, so the outline below is drawn whole rather than cut along the
    // path.
    painter.restore();
    painter.setPen(QPen(Theme::cardStroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace fw
