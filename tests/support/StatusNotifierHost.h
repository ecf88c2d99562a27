#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>

namespace fw {

// The StatusNotifier watcher and host a panel runs (swaybar, or kded5's watcher with plasmashell's host): it
// takes in every item that registers and draws no menus of its own, so a right click asks the item for its
// menu. Made without a host, it says none is registered until registerHost().
class StatusNotifierHost final : public QDBusVirtualObject {
public:
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";
    static constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

    explicit StatusNotifierHost(bool hostRegistered = true)
        : hostRegistered_(hostRegistered) {}

    // The bus names of the items registered so far.
    const QStringList& items() const { return items_; }

    // A host registers with the watcher, which tells everyone on the bus.
    void registerHost(const QDBusConnection& connection) {
        hostRegistered_ = true;
        connection.send(
            QDBusMessage::createSignal(watcherPath, watcherInterface, "StatusNotifierHostRegistered"));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            items_.append(message.service());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(property(message.arguments()[1].toString())))));
            return true;
        }
        return false;
    }

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.kde.StatusNotifierWatcher\">"
                              "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" "
                              "direction=\"in\"/></method>"
                              "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
                              "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
                              "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
                              "<signal name=\"StatusNotifierHostRegistered\"/>"
                              "</interface>");
    }

private:
    QVariant property(const QString& name) const {
        if (name == QLatin1String("IsStatusNotifierHostRegistered")) {
            return hostRegistered_;
        }
        if (name == QLatin1String("ProtocolVersion")) {
            return 0;
        }
        return items_;
    }

    bool hostRegistered_;
    QStringList items_;
};

// A named connection of the test's to a private bus, closed before what it serves goes.
struct HostConnection {
    QDBusConnection connection;
    ~HostConnection() { QDBusConnection::disconnectFromBus(connection.name()); }
};

} // namespace fw
