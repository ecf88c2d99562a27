#pragma once

#include "app/StatusItem.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace fw {

// The status item as an icon in the desktop's system tray. Its menu is the tray icon's context menu, built
// again from the delegate's items whenever it is about to open, so that its texts are current. Main thread.
class TrayStatusItem final : public StatusItem {
public:
    TrayStatusItem();

    bool create(Handlers handlers) override;
    bool inPanel() const override;
    // The item enters the tray with its first icon.
    void setActive(bool engineOn) override;
    // Opens the menu where the pointer is: the tray's own place for it is not known on every desktop.
    void showMenu() override;

    // The menu as it was last built.
    QMenu& menu() { return menu_; }
    const QSystemTrayIcon& trayIcon() const { return tray_; }

private:
    void rebuildMenu();
    void activated(QSystemTrayIcon::ActivationReason reason);

    Handlers handlers_;
    QMenu menu_;
    QSystemTrayIcon tray_;
};

} // namespace fw
