/*
 * Splits a line into runs: stretches of text the font draws, and single characters with a Symbol
 * that the font has no glyph for. width sums the runs, each symbol counting as the font's ascent.
 * draw walks the runs from the left; once the whole line no longer fits, text is elided to the
 * room left, a symbol without room for itself plus an ellipsis becomes "…", and drawing stops at
 * the first run shortened.
 */
#include "editor/views/SymbolText.h"

#include "editor/views/Symbols.h"

#include <QPainter>
#include <optional>
#include <vector>

namespace fw::SymbolText {

namespace {

std::optional<Symbol> symbolFor(char32_t c) {
    switch (c) {
    case U'⧉':
        return Symbol::twoSquares;
    case U'⏯':
        return Symbol::playPause;
    default:
        return std::nullopt;
    }
}

// A stretch of the line: text the font draws, or one character drawn as a symbol.
struct Run {
    QString text;
    std::optional<Symbol> symbol;
};

std::vector<Run> runsOf(const QFontMetrics& metrics, const QString& text) {
    std::vector<Run> runs;
    for (const char32_t c : text.toUcs4()) {
        const std::optional<Symbol> symbol = symbolFor(c);
        // A mapped character that the font does have stays in the text run.
        if (symbol && !metrics.inFontUcs4(c)) {
            runs.push_back({{}, symbol});
            continue;
        }
        // A new text run starts at the beginning or after a symbol run.
        if (runs.empty() || runs.back().symbol) {
            runs.push_back({});
        }
        runs.back().text += QString::fromUcs4(&c, 1);
    }
    return runs;
}

// A symbol stands in a square as tall as the font's capitals and a little room.
int symbolWidth(const QFontMetrics& metrics) {
    return metrics.ascent();
}

int runWidth(const QFontMetrics& metrics, const Run& run) {
    return run.symbol ? symbolWidth(metrics) : metrics.horizontalAdvance(run.text);
}

} // namespace

int width(const QFontMetrics& metrics, const QString& text) {
    int total = 0;
    for (const Run& run : runsOf(metrics, text)) {
        total += runWidth(metrics, run);
    }
    return total;
}

void draw(QPainter& painter, const QRect& area, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const bool fits = width(metrics, text) <= area.width();
    const QString ellipsis = QStringLiteral("…");
    int x = area.left();
    for (const Run& run : runsOf(metrics, text)) {
        // QRect's right edge is inclusive, hence the +1: for an area from 0 with width 100, right
        // is 99 and the room at x = 0 is 100.
        const int room = area.right() + 1 - x;
        const int wanted = runWidth(metrics, run);
        // A symbol is drawn only if the line fits or an ellipsis could still follow it, so later
        // text can be cut short visibly.
        if (run.symbol && (fits || wanted + metrics.horizontalAdvance(ellipsis) <= room)) {
            // Two pixels smaller than the symbol's width, placed one pixel in, leaving a pixel
            // free on each side.
            const int side = symbolWidth(metrics) - 2;
            const QRectF square(x + 1, area.center().y() - side / 2.0, side, side);
            Symbols::paint(painter, *run.symbol, square, painter.pen().color());
            x += wanted;
            continue;
        }
        const QString shown = run.symbol ? ellipsis
                              : fits     ? run.text
                                         : metrics.elidedText(run.text, Qt::ElideRight, room);
        painter.drawText(QRect(x, area.top(), std::max(0, room), area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        // shown differs only when a run was elided or a symbol became "…", which never happens
        // when the line fits.
        if (shown != run.text) {
            return; // cut short here
        }
        x += wanted;
    }
}

} // namespace fw::SymbolText
