#include "ui/FocusRing.h"

#include <QColor>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace fw::FocusRing {

namespace {

// Qt marks a window when Tab, Backtab or a shortcut moves its focus and never takes the mark back; the
// desktops' own controls drop their ring at the next click, so the click takes it back here. A child of
// the control, so it lives and dies with it.
class PointerWatch final : public QObject {
public:
    explicit PointerWatch(QWidget& control)
        : QObject(&control)
        , control_(control) {
        control.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &control_ && byPointer(*event)) {
            endKeyboardRings();
        }
        return false;
    }

private:
    static bool byPointer(const QEvent& event) {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::FocusIn:
            return static_cast<const QFocusEvent&>(event).reason() == Qt::MouseFocusReason;
        default:
            return false;
        }
    }

    void endKeyboardRings() {
        QWidget* window = control_.window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            return;
        }
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        // The ring may be drawn around another control than the one pressed.
        if (QWidget* focused = window->focusWidget()) {
            focused->update();
        }
        control_.update();
    }

    QWidget& control_;
};

} // namespace

bool shows(const QWidget& control) {
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void followPointer(QWidget& control) {
    new PointerWatch(control);
}

void paint(QPainter& painter, const QRectF& area, double radius, const QColor& colour) {
    painter.save();
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area, radius, radius);
    painter.restore();
}

} // namespace fw::FocusRing
