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

void centerOnMenuBarScreen(QWidget& window) {
    const QScreen* screen = menuBarScreen();
    if (!screen) {
        return;
    }
    // Until the window manager has framed the window, a move places the window itself and the frame comes
    // around it, its title bar above; once framed, the frame is what moves.
    const bool framed = window.frameGeometry().size() != window.size();
    const QPoint above = framed ? QPoint()
                                : QPoint(windowFrameAllowance.width() / 2,
                                         windowFrameAllowance.height() - windowFrameAllowance.width() / 2);
    window.move(centredPlace(screen->availableGeometry(), window.frameGeometry().size(), above));
}

QPoint centredPlace(const QRect& usable, const QSize& size, const QPoint& above) {
    const QPointF centred = QRectF(usable).center() - QPointF(size.width() * 0.5, size.height() * 0.5);
    return {std::max(usable.left() + above.x(), static_cast<int>(std::lround(centred.x()))),
            std::max(usable.top() + above.y(), static_cast<int>(std::lround(centred.y())))};
}

} // namespace fw
