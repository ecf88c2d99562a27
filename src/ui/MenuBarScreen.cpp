#include "ui/MenuBarScreen.h"

#include "ui/WindowFrame.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>

namespace fw {

QScreen* menuBarScreen() {
    return QGuiApplication::primaryScreen();
}

namespace {

bool framed(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

// Until the window manager has framed the window, a move may place the window itself, the frame then
// coming around it with its title bar above (openbox and metacity put the frame's corner there instead);
// once framed, the frame is what moves.
QPoint frameAbove(const QWidget& window) {
    return framed(window) ? QPoint()
                          : QPoint(windowFrameAllowance.width() / 2,
                                   windowFrameAllowance.height() - windowFrameAllowance.width() / 2);
}

// The window's frame as the window manager has it now. A widget learns its frame only when the window moves
// or changes size, and GNOME Shell can frame a window without moving it (a dialog that keeps the place it
// asked for): such a window would seem to have no title bar, so the window's own record is asked instead.
QRect frameNow(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? window.geometry().marginsAdded(handle->frameMargins())
                             : window.frameGeometry();
}

// Places the window once more as soon as the window manager has framed it, before its first paint; goes
// with the window hidden again unframed (a desktop without a window manager frames nothing).
class PlacedWhenFramed final : public QObject {
public:
    PlacedWhenFramed(QWidget& window, std::function<void()> place)
        : QObject(&window)
        , place_(std::move(place)) {
        delete window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
        setObjectName(name);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool placed = type == QEvent::Move || type == QEvent::Resize;
        if (!done_ && (type == QEvent::Hide || (placed && framed(static_cast<QWidget&>(*watched))))) {
            done_ = true;
            if (placed) {
                place_();
            }
            deleteLater();
        }
        return false;
    }

private:
    static inline const QString name = QStringLiteral("placedWhenFramed");
    std::function<void()> place_;
    bool done_ = false;
};

// What the window manager's frame adds to a window's height: as it frames `over`, which it frames as it will
// the dialog, else the most a frame takes.
int frameHeight(const QWidget& over) {
    const int measured = frameNow(over).height() - over.height();
    return measured > 0 ? measured : windowFrameAllowance.height();
}

// A dialog of a fixed size keeps it unless the screen is too short for it with its frame.
void fitOnScreen(QDialog& dialog, const QWidget& over) {
    const QScreen* screen = over.screen();
    if (!screen) {
        return;
    }
    const int height = fittedHeight(dialog.height(), dialog.minimumSizeHint().height(),
                                    screen->availableGeometry().height(), frameHeight(over));
    if (height == dialog.height()) {
        return;
    }
    if (dialog.minimumHeight() == dialog.maximumHeight()) {
        dialog.setFixedHeight(height);
    } else {
        dialog.resize(dialog.width(), height);
    }
}

} // namespace

void placeAgainWhenFramed(QWidget& window, std::function<void()> place) {
    if (!framed(window)) {
        new PlacedWhenFramed(window, std::move(place));
    }
}

void centerOnMenuBarScreen(QWidget& window) {
    const QScreen* screen = menuBarScreen();
    if (!screen) {
        return;
    }
    const QRect usable = screen->availableGeometry();
    window.move(centredPlace(usable, usable, window.frameGeometry().size(), frameAbove(window)));
    placeAgainWhenFramed(window, [&window] { centerOnMenuBarScreen(window); });
}

void presentOnMenuBarScreen(QWidget& window) {
    if (!window.isVisible()) {
        centerOnMenuBarScreen(window);
        window.show();
    }
    window.raise();
    window.activateWindow();
}

void centerOver(QWidget& window, const QWidget& over) {
    const QScreen* screen = over.screen();
    if (!screen) {
        return;
    }
    window.move(centredPlace(screen->availableGeometry(), frameNow(over), window.frameGeometry().size(),
                             frameAbove(window)));
    placeAgainWhenFramed(window, [&window, stillOver = QPointer<const QWidget>(&over)] {
        if (stillOver) {
            centerOver(window, *stillOver);
        }
    });
}

int fittedHeight(int height, int leastHeight, int usableHeight, int frameHeight) {
    return std::min(height, std::max(usableHeight - frameHeight, leastHeight));
}

void openCentredOver(QDialog& dialog, const QWidget& over) {
    dialog.adjustSize();
    fitOnScreen(dialog, over);
    // Moved before it shows, the dialog is not placed again by Qt.
    centerOver(dialog, over);
    dialog.open();
}

QPoint centredPlace(const QRect& usable, const QRect& over, const QSize& size, const QPoint& above) {
    const QPointF centred = QRectF(over).center() - QPointF(size.width() * 0.5, size.height() * 0.5);
    const int x = std::min(static_cast<int>(std::lround(centred.x())),
                           usable.left() + usable.width() - size.width() + above.x());
    const int y = std::min(static_cast<int>(std::lround(centred.y())),
                           usable.top() + usable.height() - size.height() + above.y());
    return {std::max(usable.left() + above.x(), x), std::max(usable.top() + above.y(), y)};
}

} // namespace fw
