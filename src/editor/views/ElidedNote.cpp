/*
 * Draws a short note wrapped at words, capped at a number of lines, and ends the last line shown
 * with an ellipsis when text is left over. wrapped lays the text out at a width and returns every
 * line it makes. shownLines caps that list at maxLines_. paintEvent, heightForWidth,
 * firstLineMiddle and complete all build on these two. Nothing is cached, so each call lays the
 * text out again at the current width.
 */
#include "editor/views/ElidedNote.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace fw {

ElidedNote::ElidedNote(const QString& text, const QFont& font, const QColor& colour, int maxLines,
                       int maxWidth, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , font_(font)
    , colour_(colour)
    , maxLines_(maxLines)
    , maxWidth_(maxWidth) {
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the uncapped mode lets its height follow its width; with a line cap the height stays
    // maxLines_ lines, whatever the width.
    policy.setHeightForWidth(maxLines_ == everyLine);
    setSizePolicy(policy);
}

std::vector<ElidedNote::Line> ElidedNote::wrapped(int width) const {
    QTextLayout layout(text_, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<Line> lines;
    layout.beginLayout();
    // Lines are created until the text runs out, so the list can be longer than maxLines_; that
    // surplus is how callers tell that the text was cut.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

bool ElidedNote::complete() const {
    // Whole needs both conditions: the note is at least as wide as its widest word, since narrower
    // it paints nothing, and every wrapped line is shown.
    return width() >= widestWord() && shownLines(wrapped(width())) == wrapped(width()).size();
}

QSize ElidedNote::sizeHint() const {
    // Rounded up: at a width rounded down the text's fractional advance no longer fits on one line.
    const int natural = static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(text_)));
    // For example, a natural width of 412 with maxWidth_ 300 asks for 300, and the height then
    // comes from heightForWidth(300).
    const int width = std::min(natural, maxWidth_);
    return {width, heightForWidth(width)};
}

QSize ElidedNote::minimumSizeHint() const {
    if (maxLines_ == everyLine) {
        return {widestWord(), heightForWidth(widestWord())};
    }
    // With a line cap the note may shrink to zero width and leave its text to the tooltip, but it
    // keeps the full height of its capped lines.
    return {0, sizeHint().height()};
}

bool ElidedNote::hasHeightForWidth() const {
    return maxLines_ == everyLine;
}

int ElidedNote::heightForWidth(int width) const {
    // For example, with lineSpacing 16, a cap of 2 gives 32 at any width; uncapped text that wraps
    // to 3 lines gives 48.
    const int lines = maxLines_ == everyLine ? static_cast<int>(wrapped(width).size()) : maxLines_;
    return lines * QFontMetrics(font_).lineSpacing();
}

int ElidedNote::widestWord() const {
    const QFontMetrics metrics(font_);
    int widest = 0;
    // Words are split at spaces only. Empty text gives 0, so every width counts as wide enough.
    for (const QString& word : text_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

std::size_t ElidedNote::shownLines(const std::vector<Line>& lines) const {
    return maxLines_ == everyLine ? lines.size()
                                  : std::min(lines.size(), static_cast<std::size_t>(maxLines_));
}

// Vertically centred, as a label would be.
int ElidedNote::firstLineTop(std::size_t shown) const {
    // For example, a height of 40 and two lines of 16 start at (40 − 32) / 2 = 4. Lines taller
    // than the note give a negative top.
    return (height() - static_cast<int>(shown) * QFontMetrics(font_).lineSpacing()) / 2;
}

int ElidedNote::firstLineMiddle() const {
    return firstLineTop(shownLines(wrapped(width()))) + QFontMetrics(font_).lineSpacing() / 2;
}

void ElidedNote::resizeEvent(QResizeEvent*) {
    // An empty tooltip clears the hover tip while the note is whole. This runs only on resize, so
    // the tip follows the width.
    setToolTip(complete() ? QString() : text_);
}

void ElidedNote::paintEvent(QPaintEvent*) {
    if (width() < widestWord()) {
        return; // a word cut in half says nothing: the hover tip has it all
    }
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(colour_);
    const QFontMetrics metrics(font_);
    const std::vector<Line> lines = wrapped(width());
    const std::size_t shown = shownLines(lines);
    int y = firstLineTop(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        // The cut applies only to the last line shown, and only when wrapping produced more lines
        // than are shown.
        const bool cut = i + 1 == shown && lines.size() > shown;
        // The last line shown carries the rest of the text, elided.
        const QString line =
            cut ? metrics.elidedText(text_.mid(lines[i].start).simplified(), Qt::ElideRight, width())
                : text_.mid(lines[i].start, lines[i].length).trimmed();
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

} // namespace fw
