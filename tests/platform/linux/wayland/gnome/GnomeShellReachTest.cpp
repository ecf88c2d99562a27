#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "support/Eventually.h"
#include "support/GnomeWaylandPlatform.h"
#include "support/LogMessages.h"
#include "support/PrivateDbusSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr const char* channelPath = "/org/fernwright/Fernwright/Shell";
constexpr const char* channelInterface = "org.fernwright.Fernwright.Shell";
constexpr DbusMethod cursor{"org.gnome.Shell", channelPath, channelInterface, "Cursor"};

EventLog quietLog() {
    return EventLog(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
}

std::vector<std::string> containing(const EventLog& log, std::string_view part) {
    std::vector<std::string> found;
    std::ranges::copy_if(logMessages(log), std::back_inserter(found),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
    return found;
}

// GNOME Shell with Fernwright's extension as the program meets it, on a private bus, with no window and no
// screen: the channel answers at once, or, while the shell is busy, holds every call unanswered.
class BusyShell {
public:
    explicit BusyShell(const std::string& address)
        : service_(BusService::start(log_, address, "org.gnome.Shell").value()) {
        const std::pair<const char*, DbusMessageStep> replies[] = {
            {"Cursor", [](sd_bus_message* m) { return sd_bus_message_append(m, "(ii)", 1, 2); }},
            {"Windows", [](sd_bus_message* m) { return sd_bus_message_append(m, "a(tussiiiibb)", 0); }},
            {"ActiveWindow", [](sd_bus_message* m) { return sd_bus_message_append(m, "a(tussiiiibb)", 0); }},
            {"Screens", [](sd_bus_message* m) { return sd_bus_message_append(m, "a(siiiiiiiib)", 0); }},
        };
        for (const auto& [member, reply] : replies) {
            methods_.push_back(
                service_->serveLater(channelPath, channelInterface, member,
                                     [this, reply](DbusMessage call) { take(std::move(call), reply); }));
        }
    }

    void setBusy(bool busy) {
        const std::lock_guard guard(lock_);
        busy_ = busy;
    }

private:
    void take(DbusMessage call, const DbusMessageStep& reply) {
        const std::lock_guard guard(lock_);
        if (busy_) {
            held_.push_back(std::move(call));
        } else {
            (void)service_->answer(call, reply);
        }
    }

    EventLog log_ = quietLog();
    std::unique_ptr<BusService> service_;
    std::mutex lock_; // guards busy_ and held_
    bool busy_ = true;
    std::vector<DbusMessage> held_;
    std::vector<BusService::Subscription> methods_;
};

class GnomeShellReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(session->failure(), "");
    }

    std::unique_ptr<PrivateDbusSession> session = PrivateDbusSession::startIfInstalled();
    EventLog log = quietLog();
};

// The words the bus gives a failed call, as the real sd-bus words them: only a call whose time ran out leaves
// open whether the extension is there.
TEST_F(GnomeShellReachTest, OnlyACallWhoseTimeRanOutIsLate) {
    BusyShell shell(session->address());
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    auto own = SdBus::session(session->address());
    ASSERT_TRUE(own) << own.error();
    struct Case {
        const char* what;
        tl::expected<void, std::string> answer;
        GnomeShellReach reach;
    };
    const Case cases[] = {
        {"held, on the bus service", (*bus)->call(cursor, {}, {}, 200ms), GnomeShellReach::late},
        {"held, on a connection of its own", own->call(cursor), GnomeShellReach::late},
        {"no such method",
         (*bus)->call({"org.gnome.Shell", channelPath, channelInterface, "Absent"}, {}, {}, 2s),
         GnomeShellReach::off},
        {"no such object",
         (*bus)->call({"org.gnome.Shell", "/elsewhere", channelInterface, "Cursor"}, {}, {}, 2s),
         GnomeShellReach::off},
        {"no GNOME Shell",
         (*bus)->call({"org.gnome.Shell.Absent", channelPath, channelInterface, "Cursor"}, {}, {}, 2s),
         GnomeShellReach::off},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.answer);
        EXPECT_EQ(reachOfFailure(c.answer.error()), c.reach) << c.answer.error();
    }
}

// A GNOME Shell too busy to answer at first is told as late, never as an extension to switch on, and the
// channel follows once it answers, without being asked again by anyone; a later spell of lateness is said
// once, and its end too.
TEST_F(GnomeShellReachTest, ALateShellIsNotAnExtensionSwitchedOffAndIsFollowedOnceItAnswers) {
    BusyShell shell(session->address());
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    std::mutex lock;
    std::vector<GnomeShellReach> heard;
    const auto told = [&] {
        const std::lock_guard guard(lock);
        return heard;
    };
    GnomeShellWindows channel(log, **bus, [&](GnomeShellReach reach) {
        const std::lock_guard guard(lock);
        heard.push_back(reach);
    });

    EXPECT_EQ(channel.reach(), GnomeShellReach::late);
    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return !told().empty(); }, 20s));
    EXPECT_THAT(told(), testing::ElementsAre(GnomeShellReach::answers));
    EXPECT_EQ(channel.cursor(), (Point{1, 2}));

    shell.setBusy(true);
    EXPECT_FALSE(channel.cursor());
    EXPECT_FALSE(channel.cursor());
    shell.setBusy(false);
    EXPECT_TRUE(channel.cursor());
    EXPECT_THAT(told(), testing::ElementsAre(GnomeShellReach::answers))
        << "a late call is no change of reach";
    EXPECT_THAT(containing(log, "GNOME Shell did not answer"), testing::SizeIs(1));
    EXPECT_THAT(containing(log, "GNOME Shell answers Fernwright's extension again"), testing::SizeIs(1));
    EXPECT_THAT(containing(log, "switch it on"), testing::IsEmpty());
}

// The session's account follows a GNOME Shell that answers only after the program started.
TEST_F(GnomeShellReachTest, TheSessionLineFollowsAShellThatAnswersLate) {
    BusyShell shell(session->address());
    const auto sessionLines = [&] { return containing(log, "Session: "); };
    const GnomeWaylandPlatform platform(log);
    ASSERT_THAT(sessionLines(), testing::SizeIs(1));
    EXPECT_THAT(sessionLines()[0],
                testing::HasSubstr("go through Fernwright's GNOME Shell extension, but GNOME "
                                   "Shell has not answered in time yet"));

    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return sessionLines().size() == 2; }, 20s));
    EXPECT_THAT(sessionLines(),
                testing::ElementsAre(testing::_, testing::EndsWith("the pointer go through GNOME Shell")));
    EXPECT_THAT(containing(log, "switch it on"), testing::IsEmpty());
}

} // namespace
} // namespace fw
