#include "app/TrayStatusItem.h"

#include "app/icons/StatusIcon.h"
#include "base/Overloaded.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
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
    for (const StatusMenuItem& item : handlers_.menu()) {
        std::visit(Overloaded{
                       [this](const StatusMenuEntry& entry) {
                           QAction* action = menu_.addAction(QString::fromStdString(entry.title));
                           action->setEnabled(entry.enabled);
                           if (entry.key) {
                               action->setShortcut(
                                   QKeySequence(Qt::CTRL | Qt::Key(QChar(*entry.key).toUpper().unicode())));
                               action->setShortcutContext(Qt::WidgetShortcut);
                           }
                           if (entry.command) {
                               // Queued: a command may rebuild this menu, which must not happen while the
                               // chosen action is still delivering its signal.
                               QObject::connect(
                                   action, &QAction::triggered, &menu_,
                                   [this, command = *entry.command] { handlers_.command(command); },
                                   Qt::QueuedConnection);
                           }
                       },
                       [this](const StatusMenuSeparator&) { menu_.addSeparator(); },
                   },
                   item);
    }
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
