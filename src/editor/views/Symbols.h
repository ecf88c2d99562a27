#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace fw {

// The small monochrome glyphs of the editor, drawn by the program itself.
enum class Symbol {
    chevronUpDown, // a chooser opens a menu
    layers,        // the profile being edited
    sliders,       // manage the profiles
    eye,           // read-only
    questionMark,  // help
    envelope,      // feedback
    wrench,        // expert options, off
    wrenchFilled,  // expert options, on
    chevronUp,     // move up
    chevronDown,   // move down
    pencil,        // rename
    duplicate,     // make a copy
    share,         // export
    trash,         // delete
    recordCircle,  // start recording
    xmarkCircle,   // cancel
    textAlignLeft, // a description
    checkmark,     // keep the changes
    plus,          // add one
    minus,         // take one away
    trayArrowDown, // drop here to bring it in
    twoSquares,    // also bound in another profile
    playPause,     // the play/pause media key
};

// Draws the glyphs in any one colour: each is a black SVG drawing, tinted as it is drawn. Main thread.
class Symbols {
public:
    // The glyph fitted into the square centred in area, in colour.
    static void paint(QPainter& painter, Symbol symbol, const QRectF& area, const QColor& colour);
    // The glyph on a transparent square of side logical pixels, sharp at the ratio.
    static QPixmap pixmap(Symbol symbol, int side, const QColor& colour, qreal devicePixelRatio = 1.0);
};

} // namespace fw
