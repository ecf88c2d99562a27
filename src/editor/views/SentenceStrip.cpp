/*
 * Paints the binding sentence and up to three notes on a rounded dark strip. Every line position
 * comes from `lineRect`, so the size hints and the painting agree. `setContent` and `setCompact`
 * store their state and repaint, calling `updateGeometry` only where the height may change: when
 * compact mode flips, or when the note count changes while compact. In full mode each note keeps a
 * fixed line, 1 to 3, and an absent note leaves its line blank; in compact mode the notes present
 * take lines from 1 in turn. Each note is a glyph in a square one line high, followed by its text.
 */
#include "editor/views/SentenceStrip.h"

#include "editor/views/SymbolText.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <tuple>
#include <utility>

namespace fw {

namespace {

// Corner radius of the strip's rounded background, in pixels.
constexpr double cornerRadius = 8;
// Horizontal gap between a note's glyph square and its text.
constexpr int glyphGap = 5;

const QFont& sentenceFont() {
    return Theme::fontBody();
}
const QFont& noteFont() {
    return Theme::fontCaption();
}

// The "!" of the warning and the "i" of the note, cut out in the strip's colour; heights are fractions of
// the square.
void paintStemAndDot(QPainter& painter, const QRectF& square, std::pair<double, double> stem, double dot) {
    painter.setPen(QPen(Theme::ink2(), 1.3, Qt::SolidLine, Qt::RoundCap));
    const double x = square.center().x();
    // Example: for a 10-high square at top 0, stem {0.38, 0.68} runs from y 3.8 to 6.8, and dot
    // 0.84 sits at 8.4.
    const auto y = [&](double fraction) { return square.top() + square.height() * fraction; };
    painter.drawLine(QPointF(x, y(stem.first)), QPointF(x, y(stem.second)));
    painter.drawPoint(QPointF(x, y(dot)));
}

void paintGlyph(QPainter& painter, SentenceStrip::Glyph glyph, const QRectF& box, const QColor& colour) {
    // `save` and `restore` keep the antialiasing, pen and brush set here from carrying over into
    // the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = box.adjusted(1, 1, -1, -1);
    switch (glyph) {
    case SentenceStrip::Glyph::warningTriangle: {
        QPainterPath triangle;
        triangle.moveTo(square.center().x(), square.top());
        triangle.lineTo(square.right(), square.bottom());
        triangle.lineTo(square.left(), square.bottom());
        triangle.closeSubpath();
        painter.fillPath(triangle, colour);
        // The stem in the middle of the triangle with the dot below it makes the "!".
        paintStemAndDot(painter, square, {0.38, 0.68}, 0.84);
        break;
    }
    case SentenceStrip::Glyph::infoCircle: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(square);
        // The dot above the stem makes the "i".
        paintStemAndDot(painter, square, {0.45, 0.75}, 0.27);
        break;
    }
    case SentenceStrip::Glyph::twoSquares: {
        // Two outlined squares, each 70% of the side, sit at opposite corners and overlap: in a
        // 12-pixel square each is 8.4 wide and they share 4.8.
        const double side = square.width() * 0.7;
        painter.setPen(QPen(colour, 1.1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(square.left(), square.top(), side, side), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(square.right() - side, square.bottom() - side, side, side), 1.5, 1.5);
        break;
    }
    }
    painter.restore();
}

} // namespace

SentenceStrip::SentenceStrip(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sentenceStrip"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Binding sentence"));
}

void SentenceStrip::setCompact(bool compact) {
    if (compact_ != compact) {
        compact_ = compact;
        updateGeometry();
        update();
    }
}

// Counts the notes present, 0 to 3; only the compact height depends on it.
int SentenceStrip::notesShown() const {
    return static_cast<int>(content_.conflict.has_value()) +
           static_cast<int>(content_.systemWarning.has_value()) +
           static_cast<int>(content_.crossProfile.has_value());
}

void SentenceStrip::setContent(Content content) {
    // Equal content returns early, skipping the accessible text and the repaint.
    if (content_ == content) {
        return;
    }
    const int notesBefore = notesShown();
    content_ = std::move(content);
    if (compact_ && notesShown() != notesBefore) {
        updateGeometry();
    }
    // Assistive tools get the sentence with any disabled suffix, then each present note on its own
    // line, in the order they are painted.
    QStringList spoken{content_.sentence + (content_.disabled ? disabledSuffix : QString())};
    for (const auto* note : {&content_.conflict, &content_.systemWarning, &content_.crossProfile}) {
        if (*note) {
            spoken << **note;
        }
    }
    setAccessibleDescription(spoken.join(QLatin1Char('\n')));
    update();
}

QRect SentenceStrip::lineRect(int line) const {
    const int sentenceHeight = QFontMetrics(sentenceFont()).height();
    const int noteHeight = QFontMetrics(noteFont()).height();
    // Width never goes below zero on a strip narrower than both margins together.
    const int width = std::max(0, this->width() - 2 * marginX);
    if (line == 0) {
        return {marginX, marginY, width, sentenceHeight};
    }
    const int top = marginY + sentenceHeight + lineSpacing + (line - 1) * (noteHeight + lineSpacing);
    return {marginX, top, width, noteHeight};
}

int SentenceStrip::heightWhen(bool compact) const {
    return lineRect(compact ? notesShown() : 3).bottom() + 1 + marginY;
}

QSize SentenceStrip::sizeHint() const {
    // The 400 width is only a preference; the Expanding horizontal policy lets layouts give any
    // width.
    return {400, heightWhen(compact_)};
}

QSize SentenceStrip::minimumSizeHint() const {
    // Minimum height equals the preferred height, matching the Fixed vertical policy; the minimum
    // width leaves just the two margins.
    return {2 * marginX, sizeHint().height()};
}

void SentenceStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink2());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    paintSentence(painter);
    const QColor pale = atOpacity(Theme::mint(), 0.75);
    const std::array<std::tuple<const std::optional<QString>*, Glyph, QColor>, 3> notes{{
        {&content_.conflict, Glyph::warningTriangle, Theme::tangerine()},
        {&content_.systemWarning, Glyph::infoCircle, pale},
        {&content_.crossProfile, Glyph::twoSquares, pale},
    }};
    int shown = 0;
    // `place` counts every note slot and `shown` only the present notes; compact mode draws at
    // `shown`, full mode at `place`.
    for (int place = 1; const auto& [text, glyph, colour] : notes) {
        if (*text) {
            ++shown;
            paintNote(painter, compact_ ? shown : place, glyph, **text, colour);
        }
        ++place; // an absent note's line stays empty, and the strip keeps its height
    }
}

void SentenceStrip::paintSentence(QPainter& painter) const {
    const QRect line = lineRect(0);
    const QFontMetrics metrics(sentenceFont());
    painter.setFont(sentenceFont());
    // The note that the binding is off stays whole; the sentence gives way to it.
    const QString suffix = content_.disabled ? disabledSuffix : QString();
    // Example: on a 300-wide line with a 120-wide suffix, the sentence is drawn within the first
    // 180.
    const int room = std::max(0, line.width() - metrics.horizontalAdvance(suffix));
    painter.setPen(Theme::mint());
    SymbolText::draw(painter, QRect(line.left(), line.top(), room, line.height()), content_.sentence);
    if (!suffix.isEmpty()) {
        painter.setPen(atOpacity(Theme::mint(), 0.5));
        // The suffix starts where the sentence ends, but never later than `room`, so even a long
        // sentence leaves it in its reserved space.
        const int sentenceWidth = std::min(room, SymbolText::width(metrics, content_.sentence));
        painter.drawText(line.adjusted(sentenceWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, suffix);
    }
}

void SentenceStrip::paintNote(QPainter& painter, int line, Glyph glyph, const QString& text,
                              const QColor& colour) const {
    const QRect area = lineRect(line);
    // The glyph square is two pixels shorter than the line and starts one pixel down, so it sits
    // centred vertically; the text begins after the square and the gap.
    const int side = area.height() - 2;
    paintGlyph(painter, glyph, QRectF(area.left(), area.top() + 1, side, side), colour);
    const QRect textArea = area.adjusted(side + glyphGap, 0, 0, 0);
    painter.setFont(noteFont());
    painter.setPen(colour);
    SymbolText::draw(painter, textArea, text);
}

} // namespace fw
