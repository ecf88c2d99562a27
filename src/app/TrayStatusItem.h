#pragma once

#include "app/ShortcutMenu.h"
#include "app/StatusItem.h"
#include "app/TrayIconFit.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <chrono>
#include <memory>
#include <optional>

namespace fw {

class StatusNotifierHostWatch;

// The status item as an icon in the desktop's system tray. Its menu is the tray icon's context menu, built
// again from the delegate's items whenever it is about to open, so that its texts are current.
//
// The tray goes in after create(), not during it: asking the desktop for its tray waits on the session bus
// and the X server, and the launch that creates the item starts the engine next, whose key bindings would
// wait for it. It goes in over two turns of the event loop, the icon made on the first and shown on the
// second, so that a key's action that comes meanwhile runs in between instead of after both; the first of
// them may wait a while more, so that the keys pressed as the launch arms them do not wait for either. Given
// a watch of StatusNotifier hosts, it goes in only once one is there: Qt decides once per process whether its
// icons are StatusNotifier items, and a Wayland session has no other tray. Main thread.
class TrayStatusItem final : public StatusItem {
public:
    explicit TrayStatusItem(std::chrono::milliseconds placingDelay = std::chrono::milliseconds(0),
                            StatusNotifierHostWatch* hosts = nullptr);
    TrayStatusItem(const TrayStatusItem&) = delete;
    TrayStatusItem& operator=(const TrayStatusItem&) = delete;

    void create(Handlers handlers) override;
    bool inPanel() const override;
    // The item enters the tray with its first icon; until it is in, the last state set waits for it.
    void setActive(bool engineOn) override;
    // Opens the menu where the pointer is: the tray's own place for it is not known on every desktop.
    void showMenu() override;

    // Whether the tray icon is made and shown yet.
    bool placed() const { return shown_; }
    // The menu as it was last built; the icon. Both put the item in now if it is not yet.
    QMenu& menu() { return tray().menu; }
    const QSystemTrayIcon& trayIcon() { return tray().icon; }

private:
    struct Tray {
        ShortcutMenu menu;
        QSystemTrayIcon icon;
        TrayIconFit fit;
    };

    // Makes the icon on this turn of the event loop and shows it on the next.
    void place();
    // The icon and its menu, made now if they are not yet; shown by tray().
    Tray& made();
    Tray& tray();
    void showIcon(Tray& tray, bool engineOn);
    static QIcon icon(bool engineOn);
    void rebuildMenu(QMenu& menu);
    void activated(QSystemTrayIcon::ActivationReason reason);
    void tellNoPanel(bool appearsLater);

    Handlers handlers_;
    std::optional<bool> engineOn_;
    bool shown_ = false;
    bool noPanelTold_ = false;
    std::chrono::milliseconds placingDelay_;
    StatusNotifierHostWatch* hosts_; // none: placed without waiting for a host
    // Until a host is known to be there, Qt is not asked about trays at all: its first answer is its last.
    bool awaitingHost_;
    // The context of the placing queued by create(): gone with the item, it is not run.
    QObject placing_;
    std::unique_ptr<Tray> tray_;
};

} // namespace fw
