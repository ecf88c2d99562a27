#include "editor/views/BandButton.h"

#include "ui/HoverHighlight.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw {

namespace {

constexpr int spacing = 5;
constexpr int paddingY = 5;
constexpr int roundPadding = 6;

} // namespace

BandButton::BandButton(std::optional<Symbol> leading, const QString& text, std::optional<Symbol> trailing,
                       QWidget* parent)
    : QAbstractButton(parent)
    , leading_(leading)
    , trailing_(trailing) {
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverHighlight::forChip(*this, true);
}

void BandButton::setLook(const Look& look) {
    look_ = look;
    updateGeometry();
    update();
}

void BandButton::setLeading(std::optional<Symbol> symbol) {
    leading_ = symbol;
    update();
}

void BandButton::setLabel(const QString& text) {
    setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

int BandButton::symbolSide() const {
    return std::max(1, look_.symbolFont.pixelSize());
}

QSize BandButton::sizeHint() const {
    const int symbol = symbolSide();
    if (round()) {
        const int side = symbol + 2 * roundPadding;
        return {side, side};
    }
    const QFontMetrics metrics(look_.font);
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    int parts = text().isEmpty() ? 0 : 1;
    for (const auto& symbolAt : {leading_, trailing_}) {
        if (symbolAt) {
            width += symbol;
            ++parts;
        }
    }
    width += spacing * std::max(0, parts - 1);
    return {width + 2 * look_.paddingX, std::max(metrics.height(), symbol) + 2 * paddingY};
}

void BandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = shape.height() / 2;
    painter.setPen(look_.stroke.alpha() > 0 ? QPen(look_.stroke, 1) : QPen(Qt::NoPen));
    painter.setBrush(look_.fill);
    painter.drawRoundedRect(shape, radius, radius);

    const int symbol = symbolSide();
    if (round()) {
        if (leading_) {
            Symbols::paint(painter, *leading_,
                           QRectF(rect()).adjusted(roundPadding, roundPadding, -roundPadding, -roundPadding),
                           look_.content);
        }
        return;
    }
    const double middle = height() / 2.0;
    double x = look_.paddingX;
    const auto drawSymbol = [&](Symbol glyph) {
        Symbols::paint(painter, glyph, QRectF(x, middle - symbol / 2.0, symbol, symbol), look_.content);
        x += symbol + spacing;
    };
    if (leading_) {
        drawSymbol(*leading_);
    }
    if (!text().isEmpty()) {
        const int textWidth = QFontMetrics(look_.font).horizontalAdvance(text());
        painter.setFont(look_.font);
        painter.setPen(look_.content);
        painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += textWidth + spacing;
    }
    if (trailing_) {
        drawSymbol(*trailing_);
    }
}

} // namespace fw
