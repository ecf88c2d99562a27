#pragma once

#include <QWidget>

namespace fw {

// A highlight laid over a view while the pointer is inside it: it appears and vanishes at once, never
// animated, and never takes a click. A child of the view, so it lives and dies with it. Main thread.
class HoverHighlight final : public QWidget {
public:
    enum class Shape { roundedRect, capsule };

    // The hover of a button: white at 12 % on a prominent (filled) button, ink at 5 % on a plain one.
    static HoverHighlight& forButton(QWidget& view, bool prominent);
    // The hover of a chip-like button: white at 10 % on a dark chip, ink at 5 % on a light one.
    static HoverHighlight& forChip(QWidget& view, bool dark);

    HoverHighlight(QWidget& view, Shape shape, QColor colour);

    bool hovering() const { return hovering_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);

    Shape shape_;
    QColor colour_;
    bool hovering_ = false;
};

} // namespace fw
