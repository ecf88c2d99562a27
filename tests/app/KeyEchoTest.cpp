/*
 * Tests a key-echo mode that listens to the keyboard through a fake input tap, prints and logs
 * each key-down with a wall-clock stamp, and meanwhile posts three scripted key steps (A, B, C)
 * before ending with status 0. The fixture wires fakes that share one journal, a manual clock and
 * a manual timer loop into KeyEcho's services. Tests move time with loop.advanceTo, then read back
 * the posted keys, the printed lines, the log file, the error stream and the exit status. Any
 * change to the fakes or to logFile must come before start().
 */
#include "app/KeyEcho.h"

#include "base/FileIo.h"
#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeEventPoster.h"
#include "platform/fake/FakeInputTap.h"
#include "platform/fake/FakePermissions.h"
#include "support/LocalTime.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "support/TextLines.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fw {
namespace {

using namespace std::chrono;
using testing::ElementsAre;

class KeyEchoTest : public testing::Test {
protected:
    // Builds a fresh KeyEcho on each call and replaces any earlier one, so a test can start again
    // with changed fakes or a changed logFile; run gets logFile as it stands at that moment.
    KeyEcho& start() {
        echo = std::make_unique<KeyEcho>(KeyEcho::Services{
            .permissions = permissions,
            .taps = taps,
            .keys = KeyEventSource(poster),
            .mainLoop = loop,
            .now =
                [this] {
                    // Turns the manual clock's seconds into a wall time offset from wallStart: at
                    // clock 0.512 this gives 14:03:07.512 today, the stamp expected in the printed
                    // lines.
                    return wallStart + duration_cast<system_clock::duration>(duration<double>(clock.now()));
                },
            .out = out,
            .err = err,
            .exit = [this](int status) { exitStatus = status; },
        });
        echo->run(logFile);
        return *echo;
    }
    // The keys posted so far, as "80 down 0x0".
    std::vector<std::string> posted() const {
        std::vector<std::string> keys;
        for (const PostedEvent& event : poster.posted()) {
            const auto& key = std::get<KeyboardEvent>(event.kind);
            // Every post must carry the synthetic-key marker as its source data, so a post without
            // it fails whichever test reads posted().
            EXPECT_EQ(event.sourceUserData, kSyntheticKeyMarker);
            // A key-down of code 55 with flags 0x100000 becomes "55 down 0x100000".
            keys.push_back(fmt::format("{} {} 0x{:x}", key.keyCode, key.down ? "down" : "up", key.flags));
        }
        return keys;
    }
    std::vector<std::string> printedLines() const { return textLines(out.str()); }

    // Sets XDG_CURRENT_DESKTOP for the fixture's lifetime and restores it afterwards, so the echo
    // sees the same desktop whatever machine runs the test.
    ScopedEnvironmentVariable desktop{"XDG_CURRENT_DESKTOP", "KDE"};
    FakeJournal journal;
    FakePermissions permissions{journal};
    FakeInputTap taps{journal};
    FakeEventPoster poster{journal};
    ManualClock clock;
    ManualTimerLoop loop{clock};
    // A fixed local start of 14:03:07.000 makes every printed stamp predictable.
    system_clock::time_point wallStart = localTimeToday(14, 3, 7, milliseconds(0));
    std::ostringstream out;
    std::ostringstream err;
    std::optional<int> exitStatus;
    TemporaryFolder folder;
    std::filesystem::path logFile = folder / "echo.log";
    std::unique_ptr<KeyEcho> echo;
};

TEST_F(KeyEchoTest, EchoesEveryKeyDownWhilePostingTheThreeStepsThenEnds) {
    start();
    // Exactly one tap is created, and it is listen-only.
    EXPECT_EQ(journal.entries("tap.create"), (Journal{"tap.create 1 listenOnly mask=0x400"}));
    taps.send({.type = InputEventType::keyDown, .keyCode = 0, .flags = 0x100});
    loop.advanceTo(0.512);
    taps.send({.type = InputEventType::keyUp, .keyCode = 0});
    // This key is echoed with its source shown as 0x-1, so keys are echoed whatever their source
    // data.
    taps.send({.type = InputEventType::keyDown, .keyCode = 80, .sourceUserData = -1});
    loop.advanceTo(4.4);
    EXPECT_EQ(exitStatus, std::nullopt);
    // The echo ends between 4.4 and 4.5 seconds, after step C's last post.
    loop.advanceTo(4.5);
    EXPECT_EQ(exitStatus, 0);

    EXPECT_EQ(posted(), (std::vector<std::string>{
                            "80 down 0x0", "80 up 0x0",                                            // A
                            "55 down 0x100000", "80 down 0x100000", "80 up 0x100000", "55 up 0x0", // B
                            "55 down 0x100000", "48 down 0x100000", "48 up 0x100000", "53 down 0x100000",
                            "53 up 0x100000", "55 up 0x0", // C
                        }));
    // Echoes and step announcements interleave by time: A is announced at 0.5, after the key
    // stamped 0.000 and before the key stamped 0.512.
    const std::vector<std::string> expected{
        "[14:03:07.000] keyDown kc=0 flags=0x100 src=0x0",
        "A: posting plain F19 (kc=80) down/up…",
        "[14:03:07.512] keyDown kc=80 flags=0x0 src=0x-1",
        "B: posting Super held + Super+F19 down/up + Super up (switcher pattern)…",
        "C: posting REAL Alt+Tab (kc=48), Esc-cancelled…", // Command with Tab, as KDE Plasma switches
    };
    EXPECT_EQ(printedLines(), expected);
    // The log file holds exactly the printed lines, each ending in a newline.
    std::string fileText;
    for (const auto& line : expected) {
        fileText += line + "\n";
    }
    EXPECT_EQ(readFile(logFile).value(), fileText);
    EXPECT_EQ(err.str(), "");
}

TEST_F(KeyEchoTest, PostedStepsKeepTheirPausesWithinEachStep) {
    start();
    // Trace: A posts down and up together at 0.5 (count 2); B posts one key at 1.5, two more at
    // 1.52 and its last at 1.62; C posts at 2.5, 2.52, 2.82 and 2.87.
    const std::pair<double, std::size_t> postedBy[] = {
        {0.49, 0}, {0.5, 2},  {1.5, 3},   {1.519, 3}, {1.52, 5},   {1.619, 5}, {1.62, 6},
        {2.5, 7},  {2.52, 9}, {2.819, 9}, {2.82, 11}, {2.869, 11}, {2.87, 12},
    };
    // Each pair checks just before and exactly at a pause's end, such as 1.519 and 1.52, so a
    // pause that is a millisecond too short fails.
    for (const auto& [time, count] : postedBy) {
        loop.advanceTo(time);
        EXPECT_EQ(poster.posted().size(), count) << "at " << time;
    }
}

TEST_F(KeyEchoTest, WithoutThePermissionOrATapItEndsWithStatusOneAndPostsNothing) {
    // Without the permission, start() ends at once with status 1, and the message goes both to the
    // output and to the log file.
    permissions.setTrusted(false);
    start();
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(printedLines(),
              (std::vector<std::string>{"needs Accessibility (run the installed app once first)"}));
    EXPECT_EQ(readFile(logFile).value(), "needs Accessibility (run the installed app once first)\n");
    EXPECT_TRUE(journal.entries("tap.create").empty());

    permissions.setTrusted(true);
    journal.fail("tap.create");
    // Clears the output so that only the second run's lines are compared.
    out.str("");
    start();
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(printedLines(), (std::vector<std::string>{"cannot create listen tap"}));
    // Going well past the normal 4.5-second end shows that no step was scheduled after the failed
    // tap.
    loop.advanceTo(10);
    EXPECT_TRUE(poster.posted().empty());
}

TEST_F(KeyEchoTest, TheLogFileIsPrivateAndALinkThereIsNotFollowed) {
    start();
    struct stat info {};
    ASSERT_EQ(::stat(logFile.c_str(), &info), 0);
    // The log file is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A symlink to a file holding "keep" now stands where the log file is to be created.
    const auto target = folder.put("elsewhere", "keep");
    logFile = folder / "link.log";
    std::filesystem::create_symlink(target, logFile);
    start();
    loop.advanceTo(0.5);
    EXPECT_EQ(readFile(target).value(), "keep");
    EXPECT_THAT(err.str(), testing::HasSubstr("key echo: cannot create " + logFile.string()));
    EXPECT_THAT(err.str(), testing::EndsWith("; echoing to standard output only\n"));
    // The echo still runs and prints to standard output: A's announcement at 0.5 is the last line.
    EXPECT_EQ(printedLines().back(), "A: posting plain F19 (kc=80) down/up…");
}

} // namespace
} // namespace fw
