#include "ui/MenuBarScreen.h"

#include "ui/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace fw {

QScreen* menuBarScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry().topLeft() == QPoint(0, 0)) {
            return screen;
        }
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        return primary;
    }
    return screens.isEmpty() ? nullptr : screens.front();
}

namespace {

// Until the window manager has framed the window, a move places the window itself and the frame comes
// around it, its title bar above; once framed, the frame is what moves.
QPoint frameAbove(const QWidget& window) {
    const bool framed = window.frameGeometry().size() != window.size();
    return framed ? QPoint()
                  : QPoint(windowFrameAllowance.width() / 2,
                           windowFrameAllowance.height() - windowFrameAllowance.width() / 2);
}

} // namespace

void centerOnMenuBarScreen(QWidget& window) {
    const QScreen* screen = menuBarScreen();
    if (!screen) {
        return;
    }
    const QRect usable = screen->availableGeometry();
    window.move(centredPlace(usable, usable, window.frameGeometry().size(), frameAbove(window)));
}

void centerOver(QWidget& window, const QWidget& over) {
    const QScreen* screen = over.screen();
    if (!screen) {
        return;
    }
    window.move(centredPlace(screen->availableGeometry(), over.frameGeometry(), window.frameGeometry().size(),
                             frameAbove(window)));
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
