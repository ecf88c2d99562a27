#include "platform/linux/wayland/gnome/MutterDisplayConfig.h"

#include "platform/linux/wayland/gnome/MutterMonitorIdentities.h"
#include "support/Eventually.h"
#include "support/HeadlessMutter.h"
#include "support/LogMessages.h"

#include <gtest/gtest.h>
#include <mutex>

namespace fw {
namespace {

TEST(MutterMonitorHardwareTest, NumbersAreTakenOnlyWhereMutterWroteNumbers) {
    struct Case {
        MutterMonitor monitor;
        DisplayHardware hardware;
    };
    const Case cases[] = {
        // No product name or serial text in the EDID: mutter writes the numbers.
        {{"DP-1", "DEL", "0xa0c4", "0x4c4b4c43", ""}, {0x10ac, 0xa0c4, 0x4c4b4c43}},
        {{"DP-1", "DEL", "DELL U2415", "7MT0186S2ALL", ""}, {0x10ac, 0, 0}},
        {{"eDP-1", "AUO", "0x0000", "0x00000000", ""}, {0x06af, 0, 0}},
        {{"eDP-1", "ZZZ", "0xffff", "0xffffffff", ""}, {0x6b5a, 0xffff, 0xffffffff}},
        // No manufacturer id, and numbers that are not whole or do not fit.
        {{"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x01", ""}, {0, 0, 1}},
        {{"DP-2", "del", "0x", "0x1ffffffff", ""}, {0, 0, 0}},
        {{"DP-3", "D3L", "0x12g4", "12", ""}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monitor.vendor + " " + c.monitor.product + " " + c.monitor.serial);
        EXPECT_EQ(hardwareOf(c.monitor), c.hardware);
    }
}

class MutterDisplayConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mutter = HeadlessMutter::startIfInstalled({"1280x800", "1024x768"}); }
    static void TearDownTestSuite() { mutter.reset(); }
    void SetUp() override {
        if (!mutter) {
            GTEST_SKIP() << HeadlessMutter::missingTools();
        }
        ASSERT_EQ(mutter->failure(), "");
    }

    static inline std::unique_ptr<HeadlessMutter> mutter;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
};

TEST_F(MutterDisplayConfigTest, EveryMonitorIsReadWithItsIdentity) {
    MutterDisplayConfig config(mutter->sessionBus());
    const auto monitors = config.monitors();
    ASSERT_TRUE(monitors) << monitors.error();
    EXPECT_EQ(*monitors, (std::vector<MutterMonitor>{
                             {"Meta-0", "MetaVendor", "MetaVirtualMonitor", "0x00", "MetaVendor"},
                             {"Meta-1", "MetaVendor", "MetaVirtualMonitor", "0x01", "MetaVendor"}}));
    EXPECT_EQ(mutterMonitorIdentities(log, nullptr, mutter->sessionBus())(),
              (std::map<std::string, MonitorIdentity>{{"Meta-0", {{0, 0, 0}, "MetaVendor"}},
                                                      {"Meta-1", {{0, 0, 1}, "MetaVendor"}}}));
    EXPECT_TRUE(logMessages(log).empty());
}

TEST_F(MutterDisplayConfigTest, ABusWithoutMutterSaysSoOnce) {
    PrivateDbusSession empty;
    ASSERT_EQ(empty.failure(), "");
    const auto monitors = MutterDisplayConfig(empty.address()).monitors();
    ASSERT_FALSE(monitors);
    EXPECT_NE(monitors.error().find("org.gnome.Mutter.DisplayConfig"), std::string::npos) << monitors.error();

    const auto identities = mutterMonitorIdentities(log, nullptr, empty.address());
    EXPECT_TRUE(identities().empty());
    EXPECT_TRUE(identities().empty());
    EXPECT_EQ(logMessages(log),
              (std::vector<std::string>{"Displays: GNOME's display configuration does not "
                                        "answer, so a display whose EDID cannot be read has "
                                        "no identity"}));
}

// Mutter's display configuration as far as the identities read it: the monitors it answers with, which it
// can hold unanswered as a paused mutter does, and the signal it sends when they change.
class FakeDisplayConfig {
public:
    explicit FakeDisplayConfig(const std::string& address)
        : service_(BusService::start(log_, address, "org.gnome.Mutter.DisplayConfig").value())
        , method_(service_->serveLater(path, interface, "GetCurrentState",
                                       [this](DbusMessage call) { take(std::move(call)); })) {
        sd_bus* bus = nullptr;
        if (openDbus(address, false, &bus) >= 0) {
            signals_.reset(bus);
        }
    }

    void show(std::vector<MutterMonitor> monitors) {
        const std::lock_guard guard(lock_);
        monitors_ = std::move(monitors);
    }
    // Paused, every question is held; resumed, the held ones are answered.
    void pause(bool paused) {
        std::vector<DbusMessage> held;
        {
            const std::lock_guard guard(lock_);
            paused_ = paused;
            held.swap(held_);
        }
        for (auto& call : held) {
            take(std::move(call));
        }
    }
    std::size_t questions() {
        const std::lock_guard guard(lock_);
        return questions_;
    }
    void tellMonitorsChanged() {
        sd_bus_emit_signal(signals_.get(), path, interface, "MonitorsChanged", "");
        sd_bus_flush(signals_.get());
    }

private:
    static constexpr const char* path = "/org/gnome/Mutter/DisplayConfig";
    static constexpr const char* interface = "org.gnome.Mutter.DisplayConfig";
    struct Close {
        void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
    };

    void take(DbusMessage call) {
        const std::lock_guard guard(lock_);
        if (paused_) {
            held_.push_back(std::move(call));
            return;
        }
        ++questions_;
        (void)service_->answer(call, [this](sd_bus_message* m) {
            int r = sd_bus_message_append(m, "u", 1u);
            r = r < 0 ? r : sd_bus_message_open_container(m, 'a', "((ssss)a(siiddada{sv})a{sv})");
            for (const MutterMonitor& monitor : monitors_) {
                r = r < 0 ? r
                          : sd_bus_message_append(m, "((ssss)a(siiddada{sv})a{sv})",
                                                  monitor.connector.c_str(), monitor.vendor.c_str(),
                                                  monitor.product.c_str(), monitor.serial.c_str(), 0, 1,
                                                  "display-name", "s", monitor.displayName.c_str());
            }
            return r < 0 ? r : sd_bus_message_close_container(m);
        });
    }

    EventLog log_{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::unique_ptr<BusService> service_;
    std::unique_ptr<sd_bus, Close> signals_;
    std::mutex lock_; // guards everything below
    std::vector<MutterMonitor> monitors_;
    bool paused_ = false;
    std::vector<DbusMessage> held_;
    std::size_t questions_ = 0;
    BusService::Subscription method_; // last: no call comes in once the rest is gone
};

class MutterMonitorIdentitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(session->failure(), "");
        ASSERT_TRUE(program);
        mutter.show({{"DP-1", "DEL", "0xa0c4", "0x4c4b4c43", "Dell 24\""}});
    }

    // A read that waited for a paused mutter would take the five seconds a call to it may; one that does not
    // takes far less, even on a loaded machine.
    static constexpr auto unheldRead = std::chrono::seconds(2);

    // A read holds its caller up no longer than the cached answer takes.
    template <class Read> static auto quickly(Read read) {
        const auto asked = std::chrono::steady_clock::now();
        auto answer = read();
        EXPECT_LT(std::chrono::steady_clock::now() - asked, unheldRead);
        return answer;
    }

    std::unique_ptr<PrivateDbusSession> session = PrivateDbusSession::startIfInstalled();
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    FakeDisplayConfig mutter{session ? session->address() : ""};
    std::unique_ptr<BusService> program =
        session ? BusService::start(log, session->address()).value_or(nullptr) : nullptr;
    const MonitorIdentity dell{{0x10ac, 0xa0c4, 0x4c4b4c43}, "Dell 24\""};
    const MonitorIdentity other{{0x10ac, 0, 0}, "Other"};
};

// Mutter tells when its monitors change: the next reads show the change, and between changes the reads
// cost mutter no question.
TEST_F(MutterMonitorIdentitiesTest, AChangeMutterTellsOfShowsAndReadsBetweenAskNothing) {
    const auto identities = mutterMonitorIdentities(log, program.get(), session->address());
    ASSERT_TRUE(eventually([&] {
        return identities() == std::map<std::string, MonitorIdentity>{{"DP-1", dell}};
    }));
    const std::size_t asked = mutter.questions();
    for (int read = 0; read < 5; ++read) {
        (void)identities();
    }
    EXPECT_EQ(mutter.questions(), asked);

    mutter.show(
        {{"DP-1", "DEL", "0xa0c4", "0x4c4b4c43", "Dell 24\""}, {"HDMI-1", "DEL", "Other", "", "Other"}});
    mutter.tellMonitorsChanged();
    EXPECT_TRUE(eventually([&] {
        return identities() == std::map<std::string, MonitorIdentity>{{"DP-1", dell}, {"HDMI-1", other}};
    }));
    EXPECT_TRUE(logMessages(log).empty());
}

// A paused mutter (or one too busy to answer) holds no read up: each says what mutter said last, and what
// it says once it goes on shows.
TEST_F(MutterMonitorIdentitiesTest, APausedMutterHoldsUpNoReadAndItsLaterAnswerShows) {
    const auto identities = mutterMonitorIdentities(log, program.get(), session->address());
    ASSERT_TRUE(eventually([&] { return !identities().empty(); }));

    mutter.pause(true);
    mutter.show({{"HDMI-1", "DEL", "Other", "", "Other"}});
    mutter.tellMonitorsChanged();
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        EXPECT_EQ(quickly(identities), (std::map<std::string, MonitorIdentity>{{"DP-1", dell}}));
    }
    mutter.pause(false);
    EXPECT_TRUE(eventually([&] {
        return identities() == std::map<std::string, MonitorIdentity>{{"HDMI-1", other}};
    }));
}

// Paused from the start, mutter holds up the very first read only briefly, and no read after it.
TEST_F(MutterMonitorIdentitiesTest, AMutterPausedFromTheStartHoldsUpOnlyTheFirstReadBriefly) {
    mutter.pause(true);
    const auto identities = mutterMonitorIdentities(log, program.get(), session->address());
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(identities().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, firstMonitorAnswerWait + unheldRead);
    EXPECT_TRUE(quickly(identities).empty());
    mutter.pause(false);
    EXPECT_TRUE(eventually([&] { return !identities().empty(); }));
}

} // namespace
} // namespace fw
