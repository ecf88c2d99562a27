#include "editor/views/Symbols.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace fw {

namespace {

QString resourceOf(Symbol symbol) {
    switch (symbol) {
    case Symbol::chevronUpDown:
        return QStringLiteral(":/symbols/chevron-up-down.svg");
    case Symbol::layers:
        return QStringLiteral(":/symbols/layers.svg");
    case Symbol::sliders:
        return QStringLiteral(":/symbols/sliders.svg");
    case Symbol::eye:
        return QStringLiteral(":/symbols/eye.svg");
    case Symbol::questionMark:
        return QStringLiteral(":/symbols/question-mark.svg");
    case Symbol::envelope:
        return QStringLiteral(":/symbols/envelope.svg");
    case Symbol::wrench:
        return QStringLiteral(":/symbols/wrench.svg");
    case Symbol::wrenchFilled:
        return QStringLiteral(":/symbols/wrench-filled.svg");
    case Symbol::chevronUp:
        return QStringLiteral(":/symbols/chevron-up.svg");
    case Symbol::chevronDown:
        return QStringLiteral(":/symbols/chevron-down.svg");
    case Symbol::pencil:
        return QStringLiteral(":/symbols/pencil.svg");
    case Symbol::duplicate:
        return QStringLiteral(":/symbols/duplicate.svg");
    case Symbol::share:
        return QStringLiteral(":/symbols/share.svg");
    case Symbol::trash:
        return QStringLiteral(":/symbols/trash.svg");
    case Symbol::recordCircle:
        return QStringLiteral(":/symbols/record-circle.svg");
    case Symbol::xmarkCircle:
        return QStringLiteral(":/symbols/xmark-circle.svg");
    case Symbol::textAlignLeft:
        return QStringLiteral(":/symbols/text-align-left.svg");
    case Symbol::checkmark:
        return QStringLiteral(":/symbols/checkmark.svg");
    case Symbol::plus:
        return QStringLiteral(":/symbols/plus.svg");
    case Symbol::minus:
        return QStringLiteral(":/symbols/minus.svg");
    case Symbol::trayArrowDown:
        return QStringLiteral(":/symbols/tray-arrow-down.svg");
    case Symbol::twoSquares:
        return QStringLiteral(":/symbols/two-squares.svg");
    case Symbol::playPause:
        return QStringLiteral(":/symbols/play-pause.svg");
    }
    return {};
}

} // namespace

namespace {

// The glyph drawn afresh: its drawing read from its file, then tinted.
QPixmap drawn(Symbol symbol, int pixels, const QColor& colour) {
    // Through Qt's SVG image plugin, which Qt loads with its SVG library when the first glyph is drawn:
    // linking that library would load it at every start, though the tray never shows a glyph.
    QImageReader reader(resourceOf(symbol));
    reader.setScaledSize(QSize(pixels, pixels));
    QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != QSize(pixels, pixels)) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent); // no plugin: an empty square in the glyph's place
    }
    {
        // Keep the drawing's coverage, replace its colour.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap Symbols::pixmap(Symbol symbol, int side, const QColor& colour, qreal devicePixelRatio) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    // Selecting a binding builds its cards with a dozen glyphs: each is read and tinted once, then taken
    // from Qt's pixmap cache.
    const QString key = QStringLiteral("fw-symbol/%1/%2/%3")
                            .arg(static_cast<int>(symbol))
                            .arg(pixels)
                            .arg(static_cast<quint64>(colour.rgba64()), 16, 16, QLatin1Char('0'));
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        result = drawn(symbol, pixels, colour);
        QPixmapCache::insert(key, result);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void Symbols::paint(QPainter& painter, Symbol symbol, const QRectF& area, const QColor& colour) {
    const double side = std::min(area.width(), area.height());
    if (side <= 0) {
        return;
    }
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap glyph = pixmap(symbol, static_cast<int>(std::ceil(side)), colour, ratio);
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    painter.drawPixmap(square, glyph, QRectF(glyph.rect()));
}

} // namespace fw
