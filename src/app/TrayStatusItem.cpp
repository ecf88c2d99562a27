#include "app/TrayStatusItem.h"

#include "app/QtMenu.h"
#include "app/icons/StatusIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>

namespace fw {

TrayStatusItem::TrayStatusItem() {
    tray_.setToolTip(QStringLiteral("Fernwright"));
    tray_.setContextMenu(&menu_);
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] { rebuildMenu(); });
    QObject::connect(&tray_, &QSystemTrayIcon::activated, &tray_,
                     [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
}

bool TrayStatusItem::create(Handlers handlers) {
    handlers_ = std::move(handlers);
    rebuildMenu();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayStatusItem::inPanel() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setActive(bool engineOn) {
    // Panels are not recoloured for us here: the icon takes the colour of text on the desktop's windows.
    tray_.setIcon(StatusIcon::icon(engineOn, QGuiApplication::palette().color(QPalette::WindowText)));
    // Shown once it has its icon; without a tray now, Qt adds it when one appears.
    tray_.show();
    // Some trays copy the menu when it is set; the switch's title must not wait for the next opening.
    rebuildMenu();
}

void TrayStatusItem::showMenu() {
    rebuildMenu();
    menu_.popup(QCursor::pos());
}

void TrayStatusItem::rebuildMenu() {
    menu_.clear();
    if (!handlers_.menu) {
        return;
    }
    fillMenu<StatusCommand>(
        menu_, handlers_.menu(), [this](StatusCommand command) { handlers_.command(command); },
        Qt::WidgetShortcut);
}

void TrayStatusItem::activated(QSystemTrayIcon::ActivationReason reason) {
    // A right click opens the context menu by itself; only the plain click is ours to route.
    if (reason != QSystemTrayIcon::Trigger || !handlers_.click) {
        return;
    }
    const bool control = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    handlers_.click(control ? StatusClick::secondary : StatusClick::primary);
}

} // namespace fw
