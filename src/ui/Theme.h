#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRectF;
class QWidget;

namespace fw {

// The two looks a window can take. Each comes with an explicit palette, so a window looks the same on
// every desktop, whatever theme the desktop has chosen.
enum class Look { light, dark };

// The one palette, the type sizes and the shared surfaces of every window, sheet and overlay. Sizes are in
// pixels, so a layout measured in them holds at any font setting of the desktop. Main thread, with a
// QApplication.
class Theme {
public:
    static QColor sky();        // the accent
    static QColor ink();        // headings; the tip's background
    static QColor ink2();       // editor views
    static QColor tangerine();  // warnings and recording
    static QColor mint();       // text on dark bands, the tip's text
    static QColor canvas();     // the background of sheets and editor views
    static QColor cardStroke(); // the hairline of cards and fields: ink at 12 %

    static const QFont& fontCaption();
    static const QFont& fontCaptionBold(); // semibold, not bold
    static const QFont& fontSmall();
    static const QFont& fontSmallSemibold();
    static const QFont& fontBody();
    static const QFont& fontBodySemibold();
    static const QFont& fontTitle();
    // The desktop's body text size, monospaced: the only font whose size is not fixed.
    static const QFont& fontMono();
    static const QFont& fontMonoSmall();
    static const QFont& fontMonoCaption();
    static const QFont& fontBadge(); // the only bold font
    static const QFont& fontChevron();
    static const QFont& fontIconLarge();

    // The look's palette, complete in every colour group, with the accent as highlight.
    static QPalette palette(Look look);
    // Dark when the desktop's own window colour is dark.
    static Look desktopLook();

    // The look of a sheet's content: the light palette on the canvas colour, the accent as highlight, and
    // controls drawn alike whether or not their window is active.
    static void applySheetLook(QWidget& sheet);
    // A card: filled white, outlined in the card stroke, the hairline centred on the edge.
    static void paintCardSurface(QPainter& painter, const QRectF& rect, double cornerRadius);
};

} // namespace fw
