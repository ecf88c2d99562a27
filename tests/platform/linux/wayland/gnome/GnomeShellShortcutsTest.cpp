#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"

#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PrivateDbusSession.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t controlAlt = 0x40000 | 0x80000;
const std::vector<InputTap::Swallowable::Press> threeChords = {
    {0x10, controlAlt}, {0x2e, controlAlt}, {0x2d, controlAlt}};

long linesWith(const EventLog& log, std::string_view part) {
    return std::ranges::count_if(logMessages(log), [&](const std::string& message) {
        return message.find(part) != std::string::npos;
    });
}

// Without GNOME Shell's answer (the extension off, or no shell on the bus), the log says once that no key is
// kept, however many chords the bindings swallow and however often the grabs are asked for again.
TEST(GnomeShellShortcutsTest, UnansweredGrabsAreLoggedOnceForEveryChord) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(session->failure(), "");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellShortcuts shortcuts(log, **bus);
    shortcuts.setSwallowed(threeChords);
    shortcuts.setLifted(true);
    shortcuts.setLifted(false);

    EXPECT_TRUE(eventually([&] { return linesWith(log, "until Fernwright's extension answers") > 0; }));
    EXPECT_EQ(linesWith(log, "until Fernwright's extension answers"), 1)
        << testing::PrintToString(logMessages(log));
}

// A GNOME Shell that leaves the grabs unanswered (paused, or busy with its start) holds up neither the start
// nor the keyboard's thread, which ask for them; the log says so once while it is asked again, and the keys
// are kept from the window as soon as it answers.
TEST(GnomeShellShortcutsTest, GrabsALateShellLeavesUnansweredHoldUpNoOneAndTakeOnceItAnswers) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(session->failure(), "");
    BusyGnomeShell shell(session->address());
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    auto bus = BusService::start(log, session->address());
    ASSERT_TRUE(bus) << bus.error();
    GnomeShellShortcuts shortcuts(log, **bus);

    const auto asked = std::chrono::steady_clock::now();
    shortcuts.setSwallowed(threeChords);
    shortcuts.setLifted(true);
    shortcuts.setLifted(false);
    // A grab waited for would take the 2 s the program gives GNOME Shell.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);

    // Asked for again, one chord at a time while unanswered.
    EXPECT_TRUE(eventually([&] { return shell.held("GrabAccelerator") >= 3; }, 30s));
    EXPECT_EQ(linesWith(log, "until GNOME Shell answers Fernwright's extension"), 1);

    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return shell.grabs().size() == 3; }, 20s));
    EXPECT_THAT(shell.grabs(),
                testing::UnorderedElementsAre("<Control><Alt>y", "<Control><Alt>m", "<Control><Alt>n"));
    EXPECT_EQ(linesWith(log, "answers, and the bindings' keys are kept from the focused window again"), 1);

    // Lifted for a post, the chord is the window's while the post goes out, and grabbed again after it. The
    // shell counts a grab before its answer reaches the program, so the post waits for the program to hold
    // it.
    std::vector<std::string> duringPost;
    EXPECT_TRUE(eventually(
        [&] { return shortcuts.withLifted(threeChords[0], [&] { duringPost = shell.grabs(); }); }));
    EXPECT_THAT(duringPost, testing::Not(testing::Contains("<Control><Alt>y")));
    EXPECT_TRUE(eventually([&] { return shell.grabs().size() == 3; }, 20s));
}

} // namespace
} // namespace fw
