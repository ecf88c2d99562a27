#include "ui/MenuBarScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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
    const QRectF usable = screen->availableGeometry();
    const QSizeF size = window.frameGeometry().size();
    window.move(static_cast<int>(std::lround(usable.center().x() - size.width() * 0.5)),
                static_cast<int>(std::lround(usable.center().y() - size.height() * 0.5)));
}

} // namespace fw
