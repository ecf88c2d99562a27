#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

class QWidget;

namespace fw {

// The program's own tooltip: a small dark panel next to the view it explains, shown the moment the pointer
// enters the view and gone when it leaves, without delay or fade. It floats above every window, never takes
// the focus or a click and never activates the program. At most one is on screen. Main thread.
class TipWindow {
public:
    static constexpr double width = 280;
    static constexpr double horizontalPadding = 10;
    static constexpr double verticalPadding = 6;
    static constexpr double cornerRadius = 6;
    // Between the tip and its anchor.
    static constexpr double gap = 6;
    // Between the tip and the sides of the screen's usable area.
    static constexpr double screenMargin = 4;

    // The one tip of the program.
    static TipWindow& shared();

    // Replaces any tip on screen with this text next to the anchor; an anchor that is not on screen gets
    // none. The text is plain, never markup. On Wayland the compositor, not place(), keeps it on screen.
    void show(const QString& text, QWidget& anchor);
    void hide();
    // The tip on screen, if any.
    QWidget* panel() const { return panel_; }

    // Where a tip of that size goes for an anchor (both in global coordinates, y down): centred above it,
    // kept off the usable area's sides, and below the anchor where it would stick out at the top. Without
    // a screen it stays centred above.
    static QPointF place(const QRectF& anchor, const QSizeF& tip, const std::optional<QRectF>& usable);

private:
    TipWindow() = default;

    QPointer<QWidget> panel_;
};

} // namespace fw
