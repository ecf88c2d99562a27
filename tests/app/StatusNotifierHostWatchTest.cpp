#include "app/StatusNotifierHostWatch.h"

#include "app/TrayStatusItem.h"
#include "support/PrivateDbusSession.h"
#include "support/StatusNotifierHost.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace fw {
namespace {

// A watch on a private session bus, where the test's StatusNotifier watcher comes and goes.
class StatusNotifierHostWatchTest : public testing::Test {
protected:
    void SetUp() override {
        bus = PrivateDbusSession::startIfInstalled();
        if (!bus) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(bus->failure(), "");
        watching.emplace(HostConnection{
            QDBusConnection::connectToBus(QString::fromStdString(bus->address()), "fw-watching")});
        ASSERT_TRUE(watching->connection.isConnected());
        watch.emplace(watching->connection);
    }
    void TearDown() override {
        watch.reset();
        hosting.reset();
        watching.reset();
    }

    // A watcher that starts now, with a host registered or without.
    void startWatcher(bool hostRegistered) {
        hosting.reset();
        host = std::make_unique<StatusNotifierHost>(hostRegistered);
        hosting.emplace(HostConnection{
            QDBusConnection::connectToBus(QString::fromStdString(bus->address()), "fw-hosting")});
        ASSERT_TRUE(hosting->connection.registerVirtualObject(StatusNotifierHost::watcherPath, host.get()));
        ASSERT_TRUE(hosting->connection.registerService(StatusNotifierHost::watcherInterface));
    }
    static bool within(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

    std::unique_ptr<PrivateDbusSession> bus;
    std::optional<HostConnection> watching;
    std::optional<StatusNotifierHostWatch> watch;
    std::unique_ptr<StatusNotifierHost> host;
    std::optional<HostConnection> hosting;
    int absent = 0;
    int registered = 0;
};

TEST_F(StatusNotifierHostWatchTest, AHostThereAtTheAskIsToldAtOnceAndNoAbsenceBefore) {
    startWatcher(true);
    watch->await([this] { ++absent; }, [this] { ++registered; });
    ASSERT_TRUE(within([this] { return registered == 1; }));
    EXPECT_EQ(absent, 0);
}

// kded5's watcher comes after the program, plasmashell's host after it: absence is told once, at the first
// answer, and the host once it registers. A watcher without a host is no tray yet.
TEST_F(StatusNotifierHostWatchTest, AWatcherThatComesLaterIsToldOnceAHostRegistersWithIt) {
    watch->await([this] { ++absent; }, [this] { ++registered; });
    ASSERT_TRUE(within([this] { return absent == 1; }));
    startWatcher(false);
    host->registerHost(hosting->connection);
    ASSERT_TRUE(within([this] { return registered == 1; }));
    EXPECT_EQ(absent, 1);
}

// The tray item given the watch stays out of the tray, and Qt unasked, until a host is there: meanwhile it
// is in no panel and says so once, that it appears later; then it goes in.
TEST_F(StatusNotifierHostWatchTest, TheTrayItemGoesInOnceAHostIsThere) {
    std::vector<bool> told;
    TrayStatusItem item(std::chrono::milliseconds(0), &*watch);
    item.create({.noPanel = [&told](bool appearsLater) { told.push_back(appearsLater); }});
    item.setActive(true);
    ASSERT_TRUE(within([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_FALSE(item.placed());
    EXPECT_FALSE(item.inPanel());

    startWatcher(true);
    ASSERT_TRUE(within([&] { return item.placed(); }));
    EXPECT_TRUE(item.trayIcon().isVisible());
    EXPECT_EQ(told.size(), 1u) << "told once";
}

} // namespace
} // namespace fw
