#include "ui/CoveringWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace fw::CoveringWindow {

namespace {

const char* const waitName = "coveringWindowWait";

void hideIfCovering(QWidget& other, const QWidget& front) {
    if (covers(other, front)) {
        other.hide();
    }
}

// Waits on front for its activation, then has other step aside; gone with either window or once done.
class ActivationWait final : public QObject {
public:
    ActivationWait(QWidget& front, QWidget& other)
        : QObject(&front)
        , front_(front)
        , other_(&other) {
        setObjectName(QLatin1String(waitName));
        front.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &front_ && event->type() == QEvent::WindowActivate) {
            if (other_) {
                hideIfCovering(*other_, front_);
            }
            deleteLater();
        }
        return false;
    }

private:
    QWidget& front_;
    QPointer<QWidget> other_;
};

} // namespace

bool covers(const QWidget& other, const QWidget& front) {
    if (!other.isVisible() || !front.isVisible()) {
        return false;
    }
    const QRect overlap = other.frameGeometry() & front.frameGeometry();
    // The window system's own stacking: a request to raise front may not have been granted.
    return !overlap.isEmpty() && QApplication::topLevelAt(overlap.center()) == &other;
}

void stepAside(QWidget& front, QWidget& other) {
    delete front.findChild<QObject*>(QLatin1String(waitName), Qt::FindDirectChildrenOnly);
    if (!other.isVisible()) {
        return;
    }
    if (front.isActiveWindow()) {
        hideIfCovering(other, front);
        return;
    }
    new ActivationWait(front, other);
}

} // namespace fw::CoveringWindow
