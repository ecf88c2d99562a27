#include "editor/views/BandButton.h"

#include "ui/FocusRing.h"
#include "ui/HoverHighlight.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw {

namespace {

constexpr int spacing = 5;
constexpr int paddingY = 5;
constexpr int roundPadding = 6;
// An elided text keeps at least this many characters before its ellipsis.
constexpr int keptCharacters = 10;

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
    FocusRing::followPointer(*this);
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

void BandButton::setSqueeze(Squeeze squeeze) {
    squeeze_ = squeeze;
    setSizePolicy(squeeze == Squeeze::elide ? QSizePolicy::Maximum : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void BandButton::setCompact(bool compact) {
    compact = compact && squeeze_ == Squeeze::drop;
    if (compact == compact_) {
        return;
    }
    compact_ = compact;
    updateGeometry();
    update();
}

int BandButton::symbolSide() const {
    return std::max(1, look_.symbolFont.pixelSize());
}

QSize BandButton::sizeHint() const {
    return sizeFor(shownText());
}

QSize BandButton::minimumSizeHint() const {
    const QString shown = shownText();
    if (squeeze_ != Squeeze::elide || shown.size() <= keptCharacters) {
        return sizeHint();
    }
    return sizeFor(shown.left(keptCharacters) + QChar(0x2026));
}

QSize BandButton::sizeFor(const QString& shown) const {
    const int symbol = symbolSide();
    if (shown.isEmpty() && !trailing_) {
        const int side = symbol + 2 * roundPadding;
        return {side, side};
    }
    const QFontMetrics metrics(look_.font);
    int width = shown.isEmpty() ? 0 : metrics.horizontalAdvance(shown);
    int parts = shown.isEmpty() ? 0 : 1;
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
    // Tab stops here as at every button: without a ring a person tabbing through the band loses the focus.
    if (FocusRing::shows(*this)) {
        const double inset = FocusRing::width / 2;
        FocusRing::paint(painter, shape.adjusted(inset, inset, -inset, -inset), radius - inset,
                         Theme::mint());
    }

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
    if (const QString shown = shownText(); !shown.isEmpty()) {
        const QFontMetrics metrics(look_.font);
        // Elided only when the band gave the button less than it asked for.
        const int shortBy = sizeHint().width() - width();
        const QString fitted =
            shortBy <= 0 ? shown
                         : metrics.elidedText(shown, Qt::ElideRight,
                                              std::max(0, metrics.horizontalAdvance(shown) - shortBy));
        const int textWidth = metrics.horizontalAdvance(fitted);
        painter.setFont(look_.font);
        painter.setPen(look_.content);
        painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, fitted);
        x += textWidth + spacing;
    }
    if (trailing_) {
        drawSymbol(*trailing_);
    }
}

} // namespace fw
