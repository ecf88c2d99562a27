#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace fw {

// The small drawings of the key-sequence sheet, drawn by the program itself in one colour.
enum class SequenceGlyphShape {
    press,   // a filled square with an arrow pointing down
    release, // an outlined square with an arrow pointing up
    trash,   // a bin
    record,  // a ring round a dot
    stop,    // a filled disc with a square cut out
    warning, // a filled triangle with an exclamation mark cut out
};

// Draws the shape fitted into the square centred in area.
void paintSequenceGlyph(QPainter& painter, SequenceGlyphShape shape, const QRectF& area,
                        const QColor& colour);

// One glyph as a view of a fixed side, in the colour it is given. Main thread.
class SequenceGlyph final : public QWidget {
public:
    SequenceGlyph(SequenceGlyphShape shape, QColor colour, int side, QWidget* parent = nullptr);

    SequenceGlyphShape shape() const { return shape_; }
    const QColor& colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SequenceGlyphShape shape_;
    QColor colour_;
};

} // namespace fw
