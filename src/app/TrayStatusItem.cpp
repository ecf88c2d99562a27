#include "app/TrayStatusItem.h"

#include "app/QtMenu.h"
#include "app/StatusNotifierHostWatch.h"
#include "app/icons/StatusIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>
#include <utility>

namespace fw {

TrayStatusItem::TrayStatusItem(std::chrono::milliseconds placingDelay, StatusNotifierHostWatch* hosts)
    : placingDelay_(placingDelay)
    , hosts_(hosts)
    , awaitingHost_(hosts != nullptr) {}

void TrayStatusItem::create(Handlers handlers) {
    handlers_ = std::move(handlers);
    QTimer::singleShot(placingDelay_, &placing_, [this] {
        if (!hosts_) {
            place();
            return;
        }
        hosts_->await([this] { tellNoPanel(true); },
                      [this] {
                          awaitingHost_ = false;
                          place();
                      });
    });
}

void TrayStatusItem::place() {
    made();
    QMetaObject::invokeMethod(
        &placing_, [this] { tray(); }, Qt::QueuedConnection);
}

bool TrayStatusItem::inPanel() const {
    return !awaitingHost_ && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setActive(bool engineOn) {
    engineOn_ = engineOn;
    if (placed()) {
        showIcon(*tray_, engineOn);
    } else if (tray_) {
        tray_->icon.setIcon(icon(engineOn));
        rebuildMenu(tray_->menu);
    }
}

void TrayStatusItem::showMenu() {
    Tray& placed = tray();
    rebuildMenu(placed.menu);
    placed.menu.popup(QCursor::pos());
}

TrayStatusItem::Tray& TrayStatusItem::made() {
    if (tray_) {
        return *tray_;
    }
    tray_ = std::make_unique<Tray>();
    Tray& made = *tray_;
    made.icon.setToolTip(QStringLiteral("Fernwright"));
    made.icon.setContextMenu(&made.menu);
    QObject::connect(&made.menu, &QMenu::aboutToShow, &made.menu, [this, &made] { rebuildMenu(made.menu); });
    QObject::connect(&made.icon, &QSystemTrayIcon::activated, &made.icon,
                     [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
    rebuildMenu(made.menu);
    if (engineOn_) {
        made.icon.setIcon(icon(*engineOn_));
    }
    return made;
}

TrayStatusItem::Tray& TrayStatusItem::tray() {
    Tray& tray = made();
    if (shown_) {
        return tray;
    }
    shown_ = true;
    if (engineOn_) {
        // Shown once it has its icon; without a tray now, Qt adds it when one appears.
        tray.icon.show();
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Qt asks for a StatusNotifier host once, when the icon is made, and after that watches only for an
        // X11 tray, which a Wayland client cannot use.
        tellNoPanel(QGuiApplication::platformName() == QLatin1String("xcb"));
    }
    return tray;
}

void TrayStatusItem::tellNoPanel(bool appearsLater) {
    if (handlers_.noPanel && !std::exchange(noPanelTold_, true)) {
        handlers_.noPanel(appearsLater);
    }
}

void TrayStatusItem::showIcon(Tray& tray, bool engineOn) {
    tray.icon.setIcon(icon(engineOn));
    tray.icon.show();
    // Some trays copy the menu when it is set; the switch's title must not wait for the next opening.
    rebuildMenu(tray.menu);
}

QIcon TrayStatusItem::icon(bool engineOn) {
    // Panels are not recoloured for us here: the icon takes the colour of text on the desktop's windows,
    // edged in their background.
    const QPalette palette = QGuiApplication::palette();
    return StatusIcon::icon(engineOn, palette.color(QPalette::WindowText), palette.color(QPalette::Window));
}

void TrayStatusItem::rebuildMenu(QMenu& menu) {
    menu.clear();
    if (!handlers_.menu) {
        return;
    }
    fillMenu<StatusCommand>(
        menu, handlers_.menu(), [this](StatusCommand command) { handlers_.command(command); },
        Qt::WidgetShortcut);
}

void TrayStatusItem::activated(QSystemTrayIcon::ActivationReason reason) {
    // An X11 tray's right click has opened the menu already. A StatusNotifier host that draws no menus of
    // its own (swaybar) asks the item to open it instead, and Qt only passes the request on.
    if (reason == QSystemTrayIcon::Context) {
        if (!tray().menu.isVisible()) {
            showMenu();
        }
        return;
    }
    if (reason != QSystemTrayIcon::Trigger || !handlers_.click) {
        return;
    }
    const bool control = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    handlers_.click(control ? StatusClick::secondary : StatusClick::primary);
}

} // namespace fw
