/*
 * Tests BusService on a private session bus, with a service started for each test. Methods are
 * served through Subscriptions, and a method stays reachable only while its Subscription lives. A
 * handler gets the call and the reply message and returns tl::expected; its error text reaches the
 * caller as the error. The tests also cover calls made out through the service, including from
 * inside a handler and with a timeout. They further cover signal matches that end when reset,
 * watching a name's owner, and a second instance that cannot take the well-known name and is
 * reached by its unique name.
 */
#include "platform/linux/dbus/BusService.h"

#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateDbusSuite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>

namespace fw {
namespace {

using ::testing::HasSubstr;

// The one object path and interface under which every test method is served and called.
constexpr const char* testPath = "/org/fernwright/Fernwright/Test";
constexpr const char* testInterface = "org.fernwright.Fernwright.Test";

// The bus daemon's own method, used both to learn an owner and as a plain round trip.
constexpr DbusMethod nameOwner{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetNameOwner"};

class BusServiceTest : public PrivateDbusSuite<BusServiceTest> {
protected:
    void SetUpWithBus() override {
        // start fails with a text, which the assertion prints.
        auto started = BusService::start(log, bus->address());
        ASSERT_TRUE(started) << started.error();
        service = std::move(*started);
    }

    // Twice(i) -> i * 2.
    static tl::expected<void, std::string> doubled(sd_bus_message* call, sd_bus_message* reply) {
        std::int32_t value = 0;
        // A call without an "i" argument makes the read fail, and the caller gets "not a number"
        // back.
        if (sd_bus_message_read(call, "i", &value) < 0 || sd_bus_message_append(reply, "i", value * 2) < 0) {
            return tl::unexpected(std::string("not a number"));
        }
        return {};
    }

    // Serves Twice, and Refuse, which fails with a message.
    std::vector<BusService::Subscription> serveArithmetic() {
        std::vector<BusService::Subscription> served;
        // The methods stay served only while the returned vector holds these Subscriptions.
        served.push_back(service->serve(testPath, testInterface, "Twice", doubled));
        served.push_back(
            service->serve(testPath, testInterface, "Refuse", [](sd_bus_message*, sd_bus_message*) {
                return tl::expected<void, std::string>(tl::unexpected(std::string("not today")));
            }));
        return served;
    }

    // A template, so that an SdBus connection and the service itself can both be the caller. The
    // service argument is the destination, either the well-known name or a unique one. The answer
    // is captured by reference and returned by map only after the read has filled it: 21 gives 42.
    static tl::expected<std::int32_t, std::string> twice(auto& caller, const char* service,
                                                         std::int32_t value) {
        std::int32_t answer = 0;
        return caller
            .call(
                DbusMethod{service, testPath, testInterface, "Twice"},
                [value](sd_bus_message* m) { return sd_bus_message_append(m, "i", value); },
                [&answer](sd_bus_message* m) { return sd_bus_message_read(m, "i", &answer); })
            .map([&answer] { return answer; });
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::unique_ptr<BusService> service;
};

TEST_F(BusServiceTest, AnotherProgramReachesTheServedMethodsByTheProgramsName) {
    const auto served = serveArithmetic();
    auto other = SdBus::session(bus->address());
    ASSERT_TRUE(other) << other.error();

    EXPECT_EQ(twice(*other, BusService::wellKnownName, 21), 42);
    const auto refused =
        other->call(DbusMethod{BusService::wellKnownName, testPath, testInterface, "Refuse"});
    ASSERT_FALSE(refused);
    // The handler's error text arrives unchanged as the caller's error.
    EXPECT_EQ(refused.error(), "not today");
    const auto unknown =
        other->call(DbusMethod{BusService::wellKnownName, testPath, testInterface, "Thrice"});
    // Thrice was never served, so the call fails.
    EXPECT_FALSE(unknown);
}

TEST_F(BusServiceTest, AMethodNoLongerServedIsUnknown) {
    { const auto served = serveArithmetic(); }
    auto other = SdBus::session(bus->address());
    ASSERT_TRUE(other) << other.error();
    EXPECT_FALSE(twice(*other, BusService::wellKnownName, 1));
}

// A KWin script calls back while the call that ran it waits; a handler may ask the bus who is calling.
TEST_F(BusServiceTest, TheServiceServesWhileACallerWaitsAndAHandlerMayCallOut) {
    const auto served = serveArithmetic();
    // The service calls a method it serves itself, so its connection must go on dispatching while
    // the call waits.
    EXPECT_EQ(twice(*service, BusService::wellKnownName, 4), 8);

    std::string owner;
    const auto asking =
        service->serve(testPath, testInterface, "Owner", [&](sd_bus_message*, sd_bus_message* reply) {
            // The handler makes a call of its own on the same service while an outer call is still
            // waiting for its reply.
            return service
                ->call(
                    nameOwner,
                    [](sd_bus_message* m) {
                        return sd_bus_message_append(m, "s", BusService::wellKnownName);
                    },
                    [&owner](sd_bus_message* m) {
                        const char* name = nullptr;
                        const int result = sd_bus_message_read(m, "s", &name);
                        // On a failed read name stays null, so the empty string is taken instead.
                        owner = name ? name : "";
                        return result;
                    })
                .and_then([&] {
                    sd_bus_message_append(reply, "s", owner.c_str());
                    return tl::expected<void, std::string>{};
                });
        });
    auto other = SdBus::session(bus->address());
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(other->call(DbusMethod{BusService::wellKnownName, testPath, testInterface, "Owner"}));
    // GetNameOwner on the well-known name gives the unique name of the connection that owns it.
    EXPECT_EQ(owner, service->uniqueName());
}

TEST_F(BusServiceTest, ACallNoOneAnswersFailsWithinItsTime) {
    // A connection that owns a name and never reads its messages: a desktop that hangs.
    sd_bus* silent = nullptr;
    ASSERT_GE(sd_bus_new(&silent), 0);
    sd_bus_set_address(silent, bus->address().c_str());
    // As a bus client the connection registers with the daemon on start, so it can then request a
    // name.
    sd_bus_set_bus_client(silent, 1);
    ASSERT_GE(sd_bus_start(silent), 0);
    // The name is owned, but no message is ever read, so calls to it get no answer.
    ASSERT_GE(sd_bus_request_name(silent, "org.fernwright.Silent", 0), 0);

    const auto started = std::chrono::steady_clock::now();
    const auto answer =
        service->call(DbusMethod{"org.fernwright.Silent", "/", "org.fernwright.Silent", "Hello"}, {}, {},
                      std::chrono::milliseconds(200));
    EXPECT_FALSE(answer);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // A name that nobody owns also fails.
    const auto nobody =
        service->call(DbusMethod{"org.fernwright.Nobody", "/", "org.fernwright.Nobody", "Hello"});
    EXPECT_FALSE(nobody);
    sd_bus_flush_close_unref(silent);
}

TEST_F(BusServiceTest, MatchedSignalsReachTheirHandlerUntilTheMatchEnds) {
    // The handler may run on a thread other than the test's, so heard is only touched under the
    // lock.
    std::mutex lock;
    std::vector<std::string> heard;
    auto match = service->matchSignal({.path = testPath, .interface = testInterface, .member = "Changed"},
                                      [&](sd_bus_message* signal) {
                                          const char* text = nullptr;
                                          sd_bus_message_read(signal, "s", &text);
                                          std::lock_guard hold(lock);
                                          heard.emplace_back(text ? text : "");
                                      });
    sd_bus* other = nullptr;
    ASSERT_GE(sd_bus_new(&other), 0);
    sd_bus_set_address(other, bus->address().c_str());
    sd_bus_set_bus_client(other, 1);
    ASSERT_GE(sd_bus_start(other), 0);
    const auto emit = [other](const char* member, const char* text) {
        sd_bus_emit_signal(other, testPath, testInterface, member, "s", text);
        // The signal is flushed so that it leaves now, not on some later call.
        sd_bus_flush(other);
    };
    // Whether the match has reached the bus is known only from a signal heard: send until one is.
    ASSERT_TRUE(eventually([&] {
        emit("Changed", "first");
        std::lock_guard hold(lock);
        return !heard.empty();
    }));
    // Both signals leave one connection in order, so by the time "last" is heard, "unmatched"
    // would already have arrived had it matched.
    emit("Other", "unmatched");
    emit("Changed", "last");
    ASSERT_TRUE(eventually([&] {
        std::lock_guard hold(lock);
        return heard.back() == "last";
    }));
    {
        std::lock_guard hold(lock);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "unmatched"), 0);
        heard.clear();
    }
    // Assigning an empty match ends it, so later signals must not reach the handler.
    match = {};
    emit("Changed", "after");
    // A round trip through the service's own connection: the signal, sent before, has been handled by then.
    EXPECT_TRUE(service->call(nameOwner, [](sd_bus_message* m) {
        return sd_bus_message_append(m, "s", BusService::wellKnownName);
    }));
    std::lock_guard hold(lock);
    EXPECT_TRUE(heard.empty());
    sd_bus_flush_close_unref(other);
}

// A desktop service that starts again (KWin after a crash) has a new owner, which is told and read.
TEST_F(BusServiceTest, ANamesOwnerIsToldAsItComesAndGoesAndReadNow) {
    constexpr const char* watched = "org.fernwright.Watched";
    std::mutex lock;
    std::vector<std::string> owners;
    // The handler is told each new owner, with an empty string when the name is lost.
    const auto watch = service->watchOwner(watched, [&](const std::string& owner) {
        std::lock_guard hold(lock);
        owners.push_back(owner);
    });
    const auto told = [&] {
        std::lock_guard hold(lock);
        return owners;
    };
    // With no owner, ownerOf gives an empty string.
    EXPECT_EQ(service->ownerOf(watched), "");
    // A second service that owns the watched name as well as its own connection.
    auto provider = BusService::start(log, bus->address(), watched);
    ASSERT_TRUE(provider) << provider.error();
    const std::string unique = (*provider)->uniqueName();
    EXPECT_EQ(service->ownerOf(watched), unique);
    ASSERT_TRUE(eventually([&] { return !told().empty(); }));
    // Destroying the provider drops the name, which should be told as an empty owner.
    provider->reset();
    ASSERT_TRUE(eventually([&] { return told().size() == 2; }));
    // First the provider's unique name, then the empty one, in that order.
    EXPECT_EQ(told(), (std::vector<std::string>{unique, ""}));
    EXPECT_EQ(service->ownerOf(watched), "");
}

TEST_F(BusServiceTest, ASecondInstanceAnswersByItsUniqueNameAndSaysWhy) {
    // A separate log, so that only the second instance's lines are checked.
    EventLog secondLog{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    auto second = BusService::start(secondLog, bus->address());
    ASSERT_TRUE(second) << second.error();
    EXPECT_THAT(logMessages(secondLog),
                ::testing::Contains(
                    HasSubstr("cannot own the name org.fernwright.Fernwright (another program owns it)")));
    const auto served = (*second)->serve(testPath, testInterface, "Twice", doubled);
    // The well-known name still leads to the first service, so the second one is reached by its
    // unique name.
    EXPECT_EQ(twice(*service, (*second)->uniqueName().c_str(), 5), 10);
}

} // namespace
} // namespace fw
