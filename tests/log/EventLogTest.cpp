/*
 * Tests EventLog, which stamps each appended line with a local time from an injected clock and
 * sends it to three places: standard output, a file and an in-memory buffer of recent lines. An
 * optional listener gets each line later, through an Executor. The fixture captures standard
 * output for the whole test, and printed() hands back what has been captured so far. The clock is
 * frozen at a fixed time unless a test moves `now`, so the expected prefixes are exact.
 */
#include "log/EventLog.h"

#include "base/FileIo.h"
#include "support/LocalTime.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::ElementsAre;
using testing::IsEmpty;

// The main queue of a test: holds posted work until the test runs it.
class QueuedWork : public Executor {
public:
    // Only queues the work; nothing runs until runAll, which lets a test check that the log never
    // calls the listener from inside append.
    void post(std::function<void()> work) override { work_.push_back(std::move(work)); }
    void runAll() {
        // Takes the list out before running it, so work posted by an item waits for the next
        // runAll instead of growing the list being iterated.
        auto work = std::move(work_);
        work_.clear();
        for (auto& item : work) {
            item();
        }
    }

private:
    std::vector<std::function<void()>> work_;
};

class EventLogTest : public testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    // Ends the capture that SetUp started, or that printed() restarted.
    void TearDown() override { testing::internal::GetCapturedStdout(); }

    std::unique_ptr<EventLog> makeLog() {
        // The clock lambda reads the fixture's `now` on every call, so a test can move time
        // between appends.
        return std::make_unique<EventLog>(file, [this] { return now; });
    }
    std::string fileContent() const { return readFile(file).value_or("<no file>"); }
    std::string printed() {
        std::string out = testing::internal::GetCapturedStdout();
        // Starts a fresh capture at once, so each call returns only the output since the previous
        // call.
        testing::internal::CaptureStdout();
        return out;
    }

    TemporaryFolder folder;
    // The file sits two folders deep under a temporary folder that starts empty, so a log must
    // create its own parent folders.
    fs::path file = folder / "state" / "fernwright" / "Fernwright.log";
    // 14:03:07.512 local time.
    system_clock::time_point now = localTimeToday(14, 3, 7, milliseconds(512));
};

TEST_F(EventLogTest, WritesEachLineToStandardOutputTheFileAndTheBuffer) {
    auto log = makeLog();
    log->append("Profiles: loaded 3");
    log->append("");
    // The third line is stamped .513 because the clock moved one millisecond; an embedded newline
    // is kept as it is, not split into two entries.
    now += milliseconds(1);
    log->append("first\nsecond");
    EXPECT_THAT(log->snapshot(), ElementsAre("[14:03:07.512] Profiles: loaded 3", "[14:03:07.512] ",
                                             "[14:03:07.513] first\nsecond"));
    const std::string expected =
        "[14:03:07.512] Profiles: loaded 3\n[14:03:07.512] \n[14:03:07.513] first\nsecond\n";
    EXPECT_EQ(fileContent(), expected);
    EXPECT_EQ(printed(), expected);
}

TEST_F(EventLogTest, KeepsTheLast500Lines) {
    auto log = makeLog();
    for (int i = 1; i <= 1000; ++i) {
        log->append(std::to_string(i));
    }
    const auto lines = log->snapshot();
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front(), "[14:03:07.512] 501");
    EXPECT_EQ(lines.back(), "[14:03:07.512] 1000");
    EXPECT_THAT(fileContent(), testing::StartsWith("[14:03:07.512] 1\n[14:03:07.512] 2\n"));
}

TEST_F(EventLogTest, AFileOverFiveMillionBytesIsEmptiedWhenTheLogIsCreated) {
    struct Case {
        std::size_t size;
        std::size_t kept;
    };
    // Exactly 5,000,000 bytes are kept, and one byte more empties the file. The new line is 24
    // bytes, so the sizes expected are 5,000,024, then 24, then 24.
    const Case cases[] = {{5'000'000, 5'000'000}, {5'000'001, 0}, {0, 0}};
    const std::string line = "[14:03:07.512] next run\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Rewrites the file before each case, so every new log starts from that case's size.
        folder.put(file, std::string(c.size, 'x'));
        makeLog()->append("next run");
        EXPECT_EQ(fs::file_size(file), c.kept + line.size());
        EXPECT_TRUE(fileContent().ends_with(line));
    }
}

TEST_F(EventLogTest, AppendsAfterEarlierRunsAndCreatesTheFolder) {
    makeLog()->append("one");
    // A second log on the same path adds to the file rather than replacing it.
    makeLog()->append("two");
    EXPECT_EQ(fileContent(), "[14:03:07.512] one\n[14:03:07.512] two\n");
    // The folder the log creates is open to its owner only.
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
}

TEST_F(EventLogTest, WithoutAFileTheOtherOutputsGoOn) {
    // A regular file stands where a folder would be needed, so the second path cannot be created.
    folder.put("blocked", "a file where the folder should be");
    for (const std::optional<fs::path>& where :
         {std::optional<fs::path>(), std::optional(folder / "blocked" / "x.log")}) {
        EventLog log(where, [this] { return now; });
        log.append("still here");
        EXPECT_THAT(log.snapshot(), ElementsAre("[14:03:07.512] still here"));
        EXPECT_EQ(printed(), "[14:03:07.512] still here\n");
    }
}

// The command-line tools keep standard output for their own lines.
TEST_F(EventLogTest, AQuietLogPrintsNothing) {
    EventLog log(
        std::nullopt, [this] { return now; }, EventLog::Echo::none);
    log.append("kept to itself");
    EXPECT_THAT(log.snapshot(), ElementsAre("[14:03:07.512] kept to itself"));
    EXPECT_EQ(printed(), "");
}

TEST_F(EventLogTest, TheListenerGetsEachLineOnTheMainQueueInOrder) {
    QueuedWork mainQueue;
    auto log = makeLog();
    // Appended before any listener is set, so this line is never delivered.
    log->append("before");
    std::vector<std::string> heard;
    log->setOnAppend([&](const std::string& line) { heard.push_back(line); }, mainQueue);
    log->append("a");
    log->append("b");
    // Both lines are only posted to the queue at this point; they arrive when the queue runs, in
    // the order they were appended.
    EXPECT_THAT(heard, IsEmpty()); // never inside append
    mainQueue.runAll();
    EXPECT_THAT(heard, ElementsAre("[14:03:07.512] a", "[14:03:07.512] b"));
}

TEST_F(EventLogTest, NoCallReachesAClearedListener) {
    QueuedWork mainQueue;
    auto log = makeLog();
    std::vector<std::string> heard;
    log->setOnAppend([&](const std::string& line) { heard.push_back(line); }, mainQueue);
    // This line's delivery is already queued when the listener is cleared, and the cleared
    // listener must still not be called.
    log->append("queued");
    log->clearOnAppend();
    log->append("after");
    mainQueue.runAll();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(log->snapshot(), ElementsAre("[14:03:07.512] queued", "[14:03:07.512] after"));
    // Clearing the listener changes nothing for the buffer or the file.
    EXPECT_EQ(fileContent(), "[14:03:07.512] queued\n[14:03:07.512] after\n");

    std::vector<std::string> second;
    log->setOnAppend([&](const std::string& line) { heard.push_back(line); }, mainQueue);
    log->append("old");
    // Replacing the listener drops the call already queued for "old", so the first lambda hears
    // nothing and the new one hears only "new".
    log->setOnAppend([&](const std::string& line) { second.push_back(line); }, mainQueue);
    log->append("new");
    mainQueue.runAll();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(second, ElementsAre("[14:03:07.512] new"));
}

TEST_F(EventLogTest, ThreadsWritingAtOnceKeepFileAndBufferInOneOrder) {
    auto log = makeLog();
    std::vector<std::thread> writers;
    // Four threads of 100 lines make 400 lines, under the 500 the buffer keeps, so nothing is
    // trimmed and the buffer must match the file line for line.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i) {
                log->append("thread " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const auto lines = log->snapshot();
    ASSERT_EQ(lines.size(), 400u);
    std::string joined;
    for (const auto& line : lines) {
        joined += line + "\n";
    }
    // The file and the buffer must agree on one order, whatever order the threads' lines were
    // interleaved in.
    EXPECT_EQ(fileContent(), joined);
}

TEST(EventLogFile, FollowsTheXdgStateFolder) {
    struct Case {
        const char* state;
        const char* home;
        std::optional<fs::path> file;
    };
    // A relative or empty XDG_STATE_HOME is ignored in favour of $HOME/.local/state; with neither
    // variable set there is no log file.
    const Case cases[] = {
        {"/var/state", "/home/u", fs::path("/var/state/fernwright/Fernwright.log")},
        {nullptr, "/home/u", fs::path("/home/u/.local/state/fernwright/Fernwright.log")},
        {"relative/state", "/home/u", fs::path("/home/u/.local/state/fernwright/Fernwright.log")},
        {"", "/home/u", fs::path("/home/u/.local/state/fernwright/Fernwright.log")},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "unset");
        // The scoped variables put back the earlier environment when each iteration ends, so the
        // cases do not leak into one another.
        const ScopedEnvironmentVariable state("XDG_STATE_HOME", c.state);
        const ScopedEnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(EventLog::logFileURL(), c.file);
    }
}

} // namespace
} // namespace fw
