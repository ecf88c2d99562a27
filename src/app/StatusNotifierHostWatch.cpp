#include "app/StatusNotifierHostWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

namespace fw {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(std::optional<QDBusConnection> bus)
    : bus_(std::move(bus)) {}

void StatusNotifierHostWatch::await(std::function<void()> absent, std::function<void()> registered) {
    absent_ = std::move(absent);
    registered_ = std::move(registered);
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    watcher_.setConnection(*bus_);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    watcher_.addWatchedService(watcherService);
    // Matched by the well-known name, so the signal of a watcher that starts later arrives too.
    bus_->connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostRegistered"),
                  this, SLOT(hostRegistered()));
    QObject::connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { ask(); });
    ask();
}

void StatusNotifierHostWatch::hostRegistered() {
    answered(true);
}

void StatusNotifierHostWatch::ask() {
    QDBusMessage get = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    // Asking starts no watcher: one the session starts is seen when it comes.
    get.setAutoStartService(false);
    auto* pending = new QDBusPendingCallWatcher(bus_->asyncCall(get), this);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                     [this](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<QDBusVariant> reply = *call;
                         call->deleteLater();
                         answered(reply.isValid() && reply.value().variant().toBool());
                     });
}

void StatusNotifierHostWatch::answered(bool registered) {
    if (!registered_) {
        return; // told already
    }
    if (registered) {
        absent_ = nullptr;
        std::exchange(registered_, nullptr)();
    } else if (absent_) {
        std::exchange(absent_, nullptr)();
    }
}

} // namespace fw
