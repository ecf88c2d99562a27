#include "app/TrayIconFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace fw {

namespace {

// The window Qt embeds in an X11 tray for a QSystemTrayIcon; it has no public handle.
bool isTrayIconWindow(const QObject& object) {
    return object.isWidgetType() && object.objectName() == QLatin1String("QSystemTrayIconSys");
}

} // namespace

TrayIconFit::TrayIconFit() {
    // A filter that is destroyed leaves the application's list by itself.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TrayIconFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize || !isTrayIconWindow(*watched)) {
        return false;
    }
    auto& window = static_cast<QWidget&>(*watched);
    // A tray taller than Qt's icon keeps Qt's size: only a lower one squares it.
    const int side = std::min(qtSide, window.height());
    if (side > 0 && window.minimumSize() != QSize(side, side)) {
        // The tray sizes its slot by the least size asked for, not by the window's size.
        window.setMinimumSize(side, side);
        window.resize(side, window.height());
    }
    return false;
}

} // namespace fw
