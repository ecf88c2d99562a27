#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include "platform/linux/wayland/gnome/GnomeShellExtension.h"
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/GnomeWaylandPlatform.h"
#include "support/LogMessages.h"
#include "support/PrivateDbusSession.h"

#include <atomic>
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
    BusyGnomeShell shell(session->address());
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    auto own = SdBus::session(session->address());
    ASSERT_TRUE(own) << own.error();
    struct Case {
        const char* what;
        tl::expected<void, DbusFailure> answer;
        GnomeShellReach reach;
    };
    const Case cases[] = {
        {"held, on the bus service", (*bus)->request(cursor, {}, {}, 200ms), GnomeShellReach::late},
        {"held, on a connection of its own", own->request(cursor), GnomeShellReach::late},
        {"no such method",
         (*bus)->request({"org.gnome.Shell", channelPath, channelInterface, "Absent"}, {}, {}, 2s),
         GnomeShellReach::off},
        {"no such object",
         (*bus)->request({"org.gnome.Shell", "/elsewhere", channelInterface, "Cursor"}, {}, {}, 2s),
         GnomeShellReach::off},
        {"no GNOME Shell",
         (*bus)->request({"org.gnome.Shell.Absent", channelPath, channelInterface, "Cursor"}, {}, {}, 2s),
         GnomeShellReach::off},
        // The extension's own failures: it is there, and answers.
        {"thrown in the extension",
         tl::unexpected(DbusFailure{"org.fernwright.Fernwright.Shell.Error.NotDone", "x is undefined"}),
         GnomeShellReach::answers},
        {"thrown past the extension",
         tl::unexpected(DbusFailure{"org.gnome.gjs.JSError.TypeError", "x is undefined"}),
         GnomeShellReach::answers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.answer);
        EXPECT_EQ(reachOfFailure(c.answer.error()), c.reach)
            << c.answer.error().name << ": " << c.answer.error().message;
    }
}

// What the extension fails at while it runs is logged in its own words, once while it says the same, and
// never as an extension switched off, as it answers.
TEST_F(GnomeShellReachTest, AFailureInsideTheExtensionIsLoggedAsItsOwnNotAsSwitchedOff) {
    for (const char* name :
         {"org.fernwright.Fernwright.Shell.Error.NotDone", "org.gnome.gjs.JSError.TypeError"}) {
        SCOPED_TRACE(name);
        EventLog told = quietLog();
        BusyGnomeShell shell(session->address(), false);
        shell.setFailing(name, "global.get_pointer is not a function");
        auto bus = BusService::start(told, session->address());
        ASSERT_TRUE(bus) << bus.error();
        GnomeShellWindows channel(told, **bus);
        EXPECT_EQ(channel.reach(), GnomeShellReach::answers);
        EXPECT_FALSE(channel.cursor());
        EXPECT_FALSE(channel.cursor());
        EXPECT_THAT(logMessages(told),
                    testing::ElementsAre("GNOME Shell: Fernwright's extension failed at Cursor: "
                                         "global.get_pointer is not a function"));
        // The settings window shows it while it lasts: GNOME Shell still counts the extension as running.
        EXPECT_EQ(channel.failure(), "Cursor: global.get_pointer is not a function");
        shell.setFailing("", "");
        EXPECT_TRUE(channel.cursor());
        EXPECT_EQ(channel.failure(), "");
    }
}

// GNOME Shell's word that the extension failed as it loaded it is logged in its words; its word that the
// extension is only switched off, or of another extension, is not. Any word of it starts the extension's
// failures afresh.
TEST_F(GnomeShellReachTest, GnomeShellsWordThatTheExtensionFailedIsLogged) {
    // GNOME Shell's signals come from the connection that owned its name when the channel was made.
    sd_bus* raw = nullptr;
    ASSERT_GE(openDbus(session->address(), false, &raw), 0);
    const std::unique_ptr<sd_bus, sd_bus* (*)(sd_bus*)> signals(raw, sd_bus_flush_close_unref);
    ASSERT_GE(sd_bus_request_name(raw, "org.gnome.Shell", 0), 0);
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellWindows channel(log, **bus, [](GnomeShellReach) {});
    ASSERT_GE(sd_bus_release_name(raw, "org.gnome.Shell"), 0);

    BusyGnomeShell shell(session->address(), false);
    shell.setFailing("org.fernwright.Fernwright.Shell.Error.NotDone", "x is undefined");
    EXPECT_EQ(channel.reach(), GnomeShellReach::answers);
    EXPECT_EQ(channel.failure(), "Cursor: x is undefined");

    const auto tell = [&](const char* uuid, double state, const char* error) {
        ASSERT_GE(sd_bus_emit_signal(raw, "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                     "ExtensionStateChanged", "sa{sv}", uuid, 2, "state", "d", state, "error",
                                     "s", error),
                  0);
        ASSERT_GE(sd_bus_flush(raw), 0);
    };
    tell("other@example.org", 3, "not ours");
    tell(GnomeShellExtension::uuid, 2, "");
    tell(GnomeShellExtension::uuid, 3, "SyntaxError: missing ) after argument list");
    EXPECT_TRUE(eventually([&] { return !containing(log, "does not run").empty(); }, 20s));
    EXPECT_THAT(containing(log, "does not run"),
                testing::ElementsAre(std::string("GNOME Shell: Fernwright's extension (") +
                                     GnomeShellExtension::uuid +
                                     ") does not run: GNOME Shell could not load it: SyntaxError: missing ) "
                                     "after argument list"));
    EXPECT_EQ(channel.failure(), "");
}

// A GNOME Shell too busy to answer at first is told as late, never as an extension to switch on, and the
// channel follows once it answers, without being asked again by anyone; a later spell of lateness is said
// once, and its end too.
TEST_F(GnomeShellReachTest, ALateShellIsNotAnExtensionSwitchedOffAndIsFollowedOnceItAnswers) {
    BusyGnomeShell shell(session->address());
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

// The running applications are kept from one window change to the next: a list GNOME Shell left unanswered
// is told as a change, so that its emptiness is not kept once the shell answers.
TEST_F(GnomeShellReachTest, AWindowListLeftUnansweredIsToldAsAChange) {
    BusyGnomeShell shell(session->address());
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellWindows channel(log, **bus);
    std::atomic<int> told = 0;
    ASSERT_TRUE(channel.setWindowsListener([&] { ++told; }));
    EXPECT_TRUE(channel.windows().empty());
    EXPECT_EQ(told, 1);
    shell.setBusy(false);
    EXPECT_TRUE(channel.windows().empty());
    EXPECT_EQ(told, 1) << "an answer holds until GNOME Shell tells of a change";
    channel.setWindowsListener({});
}

// A GNOME Shell that leaves every call unanswered at the program's start (paused, or busy with its own start)
// holds up no step of the start: the session's account comes once it is known, and follows the shell once it
// answers.
TEST_F(GnomeShellReachTest, APausedShellHoldsUpNoStartAndTheSessionLineFollowsItOnceItAnswers) {
    BusyGnomeShell shell(session->address());
    const auto sessionLines = [&] { return containing(log, "Session: "); };
    const GnomeWaylandPlatform platform(log);
    // A call waited for holds up the start for the 2 s the program gives GNOME Shell, counted from when the
    // call went out, just before the shell took it. Counted from there, the rest of the start (however slow
    // on a loaded machine) takes a fraction of it; the time before the first call stays out of the measure,
    // and a start that asked the shell nothing by its end waited for nothing.
    const auto built = std::chrono::steady_clock::now();
    if (const auto firstHeld = shell.firstHeld()) {
        EXPECT_LT(built - *firstHeld, 1s);
    }
    EXPECT_TRUE(eventually([&] { return sessionLines().size() == 1; }, 20s));
    EXPECT_THAT(sessionLines(),
                testing::ElementsAre(testing::HasSubstr("go through Fernwright's GNOME Shell extension, but "
                                                        "GNOME Shell has not answered in time yet")));

    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return sessionLines().size() == 2; }, 20s));
    EXPECT_THAT(sessionLines(),
                testing::ElementsAre(testing::_, testing::EndsWith("the pointer go through GNOME Shell")));
    EXPECT_THAT(containing(log, "switch it on"), testing::IsEmpty());
}

} // namespace
} // namespace fw
