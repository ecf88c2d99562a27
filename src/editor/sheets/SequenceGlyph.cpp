/*
 * Draws the sheet's one-colour glyphs with QPainter. paintSequenceGlyph takes the largest square
 * that fits the area, paints the chosen shape into a transparent offscreen image at the target
 * device's pixel ratio, and then draws that image centred in the area. Each shape function works
 * in a square of side s at the origin, with coordinates and pen widths as fractions of s, so
 * glyphs scale with their size. Filled shapes erase their inner mark with DestinationOut, which
 * works because they draw into the private layer. SequenceGlyph is a fixed-size widget that paints
 * its stored shape and colour through the same function.
 */
#include "editor/sheets/SequenceGlyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace fw {

namespace {

// An arrow along the square's middle, pointing down or up, in a square of side s at the origin.
QPainterPath arrow(double s, bool down) {
    // For s = 20 pointing down, the shaft runs from y 5 to y 15 at x 10, and the head's arms run
    // from (6, 11) and (14, 11) to the tip.
    const double mid = s / 2, head = s * 0.2;
    const double tip = down ? s * 0.75 : s * 0.25, tail = down ? s * 0.25 : s * 0.75;
    QPainterPath path;
    path.moveTo(mid, tail);
    path.lineTo(mid, tip);
    const double back = down ? tip - head : tip + head;
    path.moveTo(mid - head, back);
    path.lineTo(mid, tip);
    path.lineTo(mid + head, back);
    return path;
}

void paintPress(QPainter& painter, double s, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
    // DestinationOut erases the layer wherever the arrow is stroked, leaving a transparent arrow
    // in the filled square; only the pen's alpha matters, not its colour.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(QPen(Qt::black, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow(s, true));
}

void paintRelease(QPainter& painter, double s, const QColor& colour) {
    // The outline is inset by half the pen width so the stroke, which is centred on the path,
    // stays inside the square.
    const double line = s * 0.1;
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(line / 2, line / 2, s - line, s - line), s * 0.2, s * 0.2);
    painter.drawPath(arrow(s, false));
}

void paintTrash(QPainter& painter, double s, const QColor& colour) {
    const double line = s * 0.09;
    painter.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The wide line is the bin's lid and the short one above it is the handle; the open path below
    // hangs from the lid's ends.
    painter.drawLine(QPointF(s * 0.12, s * 0.22), QPointF(s * 0.88, s * 0.22));
    painter.drawLine(QPointF(s * 0.38, s * 0.1), QPointF(s * 0.62, s * 0.1));
    QPainterPath bin;
    bin.moveTo(s * 0.22, s * 0.22);
    bin.lineTo(s * 0.28, s * 0.92);
    bin.lineTo(s * 0.72, s * 0.92);
    bin.lineTo(s * 0.78, s * 0.22);
    painter.drawPath(bin);
    painter.drawLine(QPointF(s * 0.42, s * 0.38), QPointF(s * 0.42, s * 0.76));
    painter.drawLine(QPointF(s * 0.58, s * 0.38), QPointF(s * 0.58, s * 0.76));
}

void paintRecord(QPainter& painter, double s, const QColor& colour) {
    const double line = s * 0.1;
    painter.setPen(QPen(colour, line));
    painter.setBrush(Qt::NoBrush);
    // The ring is inset by half its pen width like the release outline, and the dot's radius is
    // 0.22 s, leaving a gap inside it.
    painter.drawEllipse(QRectF(line / 2, line / 2, s - line, s - line));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(s / 2, s / 2), s * 0.22, s * 0.22);
}

void paintStop(QPainter& painter, double s, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, s, s));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setBrush(Qt::black);
    // The cut square spans 0.33 s to 0.67 s on both axes, so it sits at the disc's centre.
    painter.drawRect(QRectF(s * 0.33, s * 0.33, s * 0.34, s * 0.34));
}

void paintWarning(QPainter& painter, double s, const QColor& colour) {
    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.05);
    triangle.lineTo(s * 0.98, s * 0.92);
    triangle.lineTo(s * 0.02, s * 0.92);
    triangle.closeSubpath();
    painter.setPen(QPen(colour, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(triangle);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(QPen(Qt::black, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
    // With a round-capped pen 0.1 s wide, drawPoint leaves a round dot below the bar.
    painter.drawPoint(QPointF(s / 2, s * 0.78));
}

} // namespace

void paintSequenceGlyph(QPainter& painter, SequenceGlyphShape shape, const QRectF& area,
                        const QColor& colour) {
    // A 30×20 area gives a 20-pixel square, which is centred across the width.
    const double side = std::min(area.width(), area.height());
    // Drawn on a layer of its own, so the shapes cut out of a filled glyph show what lies under it.
    QImage layer(QSize(static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side))) *
                     painter.device()->devicePixelRatio(),
                 QImage::Format_ARGB32_Premultiplied);
    // ceil keeps a fractional side inside the image: side 15.5 at ratio 2 gives 32×32 physical
    // pixels. Setting the ratio on the layer maps those pixels back to side logical pixels when
    // the layer is drawn.
    layer.setDevicePixelRatio(painter.device()->devicePixelRatio());
    layer.fill(Qt::transparent);
    {
        // This painter ends at the closing brace, so the layer is finished before it is drawn.
        QPainter glyph(&layer);
        glyph.setRenderHint(QPainter::Antialiasing);
        switch (shape) {
        case SequenceGlyphShape::press:
            paintPress(glyph, side, colour);
            break;
        case SequenceGlyphShape::release:
            paintRelease(glyph, side, colour);
            break;
        case SequenceGlyphShape::trash:
            paintTrash(glyph, side, colour);
            break;
        case SequenceGlyphShape::record:
            paintRecord(glyph, side, colour);
            break;
        case SequenceGlyphShape::stop:
            paintStop(glyph, side, colour);
            break;
        case SequenceGlyphShape::warning:
            paintWarning(glyph, side, colour);
            break;
        }
    }
    // The top-left corner is the centre minus half the side; for the area (0, 0, 30, 20) that is
    // (5, 0).
    painter.drawImage(QPointF(area.center().x() - side / 2, area.center().y() - side / 2), layer);
}

SequenceGlyph::SequenceGlyph(SequenceGlyphShape shape, QColor colour, int side, QWidget* parent)
    : QWidget(parent)
    , shape_(shape)
    , colour_(colour) {
    setFixedSize(side, side);
    // The glyph lets mouse events pass to the widget beneath it, so clicks go to the row or button
    // that holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SequenceGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSequenceGlyph(painter, shape_, QRectF(rect()), colour_);
}

} // namespace fw
