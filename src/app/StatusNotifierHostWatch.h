#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>
#include <optional>

namespace fw {

// Whether a StatusNotifier host (the panel that shows status icons) is registered with the session's
// StatusNotifier watcher (org.kde.StatusNotifierWatcher), and when one comes. Qt asks that once per process,
// when the first tray icon is made, and makes no StatusNotifier item for the rest of the run if the answer
// was no: on a Wayland session, whose only tray is such a host, the icon is made once one is there. A
// watcher that starts again later (kded5, a panel's) is Qt's own to follow. Main thread.
class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT

public:
    // On that bus; on the process's session bus when none, taken only at await(), as opening it waits.
    explicit StatusNotifierHostWatch(std::optional<QDBusConnection> bus = std::nullopt);

    // Asks the watcher now: calls absent once if it finds no host, and registered once a host is there, at
    // once or when a watcher with one appears or one registers with it. Once only.
    void await(std::function<void()> absent, std::function<void()> registered);

private slots:
    void hostRegistered();

private:
    void ask();
    void answered(bool registered);

    std::optional<QDBusConnection> bus_;
    QDBusServiceWatcher watcher_;
    std::function<void()> absent_;
    std::function<void()> registered_;
};

} // namespace fw
