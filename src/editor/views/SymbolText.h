#pragma once

#include <QFontMetrics>
#include <QString>

class QPainter;
class QRect;

namespace fw {

// One line of text as the editor draws it, with the few characters a desktop's fonts often lack (the
// cross-profile mark "⧉", the media key "⏯") drawn from the program's own symbols wherever the font has no
// glyph for them, rather than as empty boxes. Main thread.
namespace SymbolText {

// The line's width in these metrics' font.
int width(const QFontMetrics& metrics, const QString& text);
// Draws the line in the painter's font and pen, left-aligned and vertically centred in area, cut short
// with "…" where it is wider.
void draw(QPainter& painter, const QRect& area, const QString& text);

} // namespace SymbolText

} // namespace fw
