/*
 * Tests FileHandoff, which listens on a local socket for a list of URLs from a second start,
 * answers "ok\n" and passes the list to a callback on a later event-loop turn. Its static send is
 * the sending side. The tests run the Qt event loop through QTest::qWaitFor, which is what lets
 * the handoff accept and answer. Blocking sends therefore run on threads of their own. Helpers
 * lower the descriptor limit or connect raw sockets so that exhaustion, idle floods, stale files,
 * symbolic links and deadlines can be reached.
 */
#include "app/FileHandoff.h"

#include "base/PrivateFolder.h"
#include "log/EventLog.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using namespace std::chrono_literals;

// The highest descriptor this process has open.
int highestDescriptor() {
    int highest = 0;
    // Each entry's name in /proc/self/fd is a descriptor number, including the one the iterator
    // holds open while it runs.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    return highest;
}

// Lowers this process's limit of open descriptors to `spare` above those open now, for as long as it lives:
// running out takes a few dozen connections instead of a thousand.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        // Descriptors must stay below rlim_cur. With 20 as the highest open descriptor and spare
        // 48, the limit becomes 69, which leaves 21 through 68 free.
        lowered.rlim_cur = static_cast<rlim_t>(highestDescriptor() + 1 + spare);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // Copying is deleted, so the saved limit is restored exactly once.
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

// A plain connection to the socket, or -1.
int connectTo(const fs::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sun_path minus one bytes are copied, so the zeroed address keeps its terminator. A
    // longer path is cut short.
    socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
    // If socket() failed, its -1 falls through unchanged.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    // A zero timeout only checks without waiting. Hangup or error also count, and then read
    // returns 0 or -1 rather than data.
    return ::poll(&ready, 1, 0) == 1;
}

// A second start that hands over one file from a thread of its own while this one's event loop runs.
tl::expected<void, std::string> sendWhileServing(const fs::path& socket, std::chrono::milliseconds timeout,
                                                 const std::vector<std::string>& urls = {
                                                     "file:///a/Work.fwprofile"}) {
    // The reference capture holds because get() is called before the function returns.
    auto sending = std::async(std::launch::async, [&] { return FileHandoff::send(socket, urls, timeout); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return sending.wait_for(0s) == std::future_status::ready; }, 20'000));
    // get() still blocks if the 20-second wait ran out.
    return sending.get();
}

class FileHandoffTest : public testing::Test {
protected:
    FileHandoffTest() { fs::create_directories(temp / "config"); }

    TemporaryFolder temp;
    fs::path socket = FileHandoff::socketPath(temp / "config");
    // The fixed clock gives every event the same time, so only the messages matter to the tests.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::vector<std::vector<std::string>> received;
};

TEST_F(FileHandoffTest, TheListIsTakenAnsweredAndOpenedOnALaterTurn) {
    fs::create_directories(temp / "config");
    // A stale file where the socket goes, and a folder open to all, must neither stop listening
    // nor survive it. The check below expects the mode tightened to owner_all.
    temp.put("config/instance/handoff", "left by an ended run");
    fs::permissions(temp / "config" / "instance", fs::perms::all);
    const FileHandoff handoff(socket, log,
                              [this](std::vector<std::string> urls) { received.push_back(urls); });
    ASSERT_TRUE(handoff.listening()) << testing::PrintToString(logMessages(log));
    EXPECT_EQ(fs::status(temp / "config" / "instance").permissions(), fs::perms::owner_all);

    const FileDescriptor client(connectTo(socket));
    ASSERT_TRUE(client);
    // Two writes make the list arrive in parts. The blank line ends it, and no empty item may
    // reach the callback.
    for (const std::string part : {"file:///a/Work.fwprofile\n", "https://example.org/x\n\n"}) {
        ASSERT_EQ(::write(client.get(), part.data(), part.size()), static_cast<ssize_t>(part.size()));
    }
    std::string answer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            char buffer[8];
            // Up to 8 bytes are read per check. Between checks qWaitFor runs the event loop, so
            // the server can answer.
            const ssize_t got = readable(client.get()) ? ::read(client.get(), buffer, sizeof buffer) : 0;
            answer.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            return answer == "ok\n";
        },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !received.empty(); }, 5000));
    EXPECT_THAT(received, ElementsAre(ElementsAre("file:///a/Work.fwprofile", "https://example.org/x")));
}

TEST_F(FileHandoffTest, TheAnswerLeavesBeforeTheItemsAreOpened) {
    std::future<tl::expected<void, std::string>> sending;
    const FileHandoff handoff(socket, log, [&](std::vector<std::string> urls) {
        received.push_back(urls);
        // Opening them keeps this thread busy until the sender has its answer, or has given up waiting.
        sending.wait_for(5s);
    });
    ASSERT_TRUE(handoff.listening());
    sending = std::async(std::launch::async,
                         [&] { return FileHandoff::send(socket, {"file:///a/Work.fwprofile"}, 1000ms); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    const auto sent = sending.get();
    EXPECT_TRUE(sent) << sent.error();
}

// A thousand connections that send nothing once made the program run out of descriptors: Qt then closed
// the listening socket, removed its file, and every later second start failed for the rest of the run.
TEST_F(FileHandoffTest, AFloodOfIdleConnectionsNeitherUsesUpDescriptorsNorEndsTheLine) {
    // With 48 spare descriptors, the 300 idle connections of the child would exhaust the process
    // unless the handoff caps and drops them.
    const DescriptorLimit limit(48);
    const FileHandoff handoff(socket, log,
                              [this](std::vector<std::string> urls) { received.push_back(urls); },
                              {.connections = 8, .idle = 300ms, .retry = 100ms});
    ASSERT_TRUE(handoff.listening());
    int done[2];
    int release[2];
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t flood = ::fork();
    ASSERT_GE(flood, 0);
    if (flood == 0) {
        // Only system calls here: the child of a threaded process.
        ::close(done[0]);
        ::close(release[1]);
        rlimit own{};
        ::getrlimit(RLIMIT_NOFILE, &own);
        // Raising its own soft limit to the hard limit lets the child open all 300 connections
        // regardless of the parent's lowered one.
        own.rlim_cur = own.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &own);
        int connections[300];
        for (int& connection : connections) {
            connection = connectTo(socket); // idle, until the other end closes it
        }
        // Done once the program has turned away or dropped every one of them.
        for (const int connection : connections) {
            char byte;
            pollfd closed{connection, POLLIN, 0};
            // Reading goes on while bytes arrive. End of stream, an error or 20 s without activity
            // ends the wait. Failed connections (-1) are skipped.
            while (connection >= 0 && ::poll(&closed, 1, 20'000) == 1 && ::read(connection, &byte, 1) > 0) {
            }
        }
        char byte = 1;
        [[maybe_unused]] const auto told = ::write(done[1], &byte, 1);
        // Blocks until the parent closes release[1], so the child outlives the checks below.
        [[maybe_unused]] const auto ended = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(done[1]);
    ::close(release[0]);
    // done[0] becomes readable once the child has seen every connection turned away or dropped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readable(done[0]); }, 20'000)) << "the flood never finished";

    EXPECT_TRUE(handoff.listening());
    // The socket file must still exist, so a later second start can find it.
    EXPECT_TRUE(fs::exists(socket));
    const auto sent = sendWhileServing(socket, 5000ms);
    EXPECT_TRUE(sent) << sent.error();
    // Opened on a later turn than the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    EXPECT_THAT(received, ElementsAre(ElementsAre("file:///a/Work.fwprofile")));
    const auto messages = logMessages(log);
    EXPECT_THAT(messages, Contains("File handoff: 8 connections are open; turning more away until one ends"));
    EXPECT_THAT(messages, Contains("File handoff: dropping connections that send no list within 300 ms"));

    ::close(release[1]);
    ::close(done[0]);
    ::waitpid(flood, nullptr, 0);
}

TEST_F(FileHandoffTest, ASocketLostForWantOfDescriptorsIsMadeAgain) {
    const FileHandoff handoff(socket, log,
                              [this](std::vector<std::string> urls) { received.push_back(urls); },
                              {.connections = 8, .idle = 300ms, .retry = 100ms});
    // The socket is made before the limit is lowered, while descriptors are plentiful.
    ASSERT_TRUE(handoff.listening());
    {
        const DescriptorLimit limit(16);
        std::vector<int> filler;
        // Stops when open fails at the lowered limit.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            filler.push_back(fd);
        }
        ::close(filler.back());
        filler.pop_back();
        // Taking this one needs a descriptor the program no longer has: Qt closes the socket then, and it
        // is made again on the descriptor that frees.
        filler.push_back(connectTo(socket));
        // The two messages are the loss and the new listen, checked exactly below.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logMessages(log).size() >= 2; }, 5000));
        for (const int fd : filler) {
            ::close(fd);
        }
    }
    // The limit is restored at the end of the block above, so the remade socket works normally
    // again.
    EXPECT_TRUE(handoff.listening());
    const auto sent = sendWhileServing(socket, 5000ms);
    EXPECT_TRUE(sent) << sent.error();
    EXPECT_THAT(logMessages(log),
                ElementsAre(testing::StartsWith("File handoff: lost the socket at " + socket.string() + " ("),
                            "File handoff: listening again at " + socket.string()));
}

TEST_F(FileHandoffTest, WithNobodyListeningTheSenderIsToldWhy) {
    // No socket was ever created here, so sending must fail with a message and not hang.
    const auto sent = FileHandoff::send(socket, {"file:///a.fwprofile"}, std::chrono::milliseconds(500));
    ASSERT_FALSE(sent);
    EXPECT_FALSE(sent.error().empty());
}

// More than a socket's buffer holds goes over in parts on both sides.
TEST_F(FileHandoffTest, AListLongerThanTheSocketBufferIsTakenWhole) {
    const FileHandoff handoff(socket, log,
                              [this](std::vector<std::string> urls) { received.push_back(urls); });
    ASSERT_TRUE(handoff.listening());
    std::vector<std::string> urls;
    for (int i = 0; i < 4000; ++i) {
        // Each URL is 101 to 104 characters plus a newline, so the list is about 400 KB.
        urls.push_back("file:///home/someone/Profiles/" + std::string(60, 'p') + std::to_string(i) +
                       ".fwprofile");
    }
    const auto sent = sendWhileServing(socket, 5000ms, urls);
    EXPECT_TRUE(sent) << sent.error();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
    // The items must arrive whole and in order in one callback call.
    EXPECT_EQ(received.front(), urls);
}

TEST_F(FileHandoffTest, ARunningProgramThatNeverAnswersLetsTheSenderGoAtItsDeadline) {
    // Creates the socket's folder, since no FileHandoff is made in this test.
    ASSERT_TRUE(ensurePrivateFolder(socket.parent_path()));
    const FileDescriptor silent(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(silent.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The connection is queued in the backlog but never accepted, so send connects and then waits
    // for an answer that never comes.
    ASSERT_EQ(::listen(silent.get(), 4), 0);
    const auto began = std::chrono::steady_clock::now();
    const auto sent = FileHandoff::send(socket, {"file:///a.fwprofile"}, 300ms);
    const auto waited = std::chrono::steady_clock::now() - began;
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error(), "the running program did not answer within 300 ms");
    // The 10 ms below the deadline allow for clock granularity. The upper bound shows send does
    // not wait much past its deadline.
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 3s);
}

TEST_F(FileHandoffTest, AFolderThatIsALinkIsNotListenedIn) {
    fs::create_directories(temp / "config");
    fs::create_directory(temp / "open");
    // The folder that should hold the socket is a symbolic link to another folder.
    fs::create_directory_symlink(temp / "open", temp / "config" / "instance");
    const FileHandoff handoff(socket, log, [](std::vector<std::string>) {});
    EXPECT_FALSE(handoff.listening());
    // The single message shows nothing else was attempted after the refusal.
    EXPECT_THAT(logMessages(log), ElementsAre(testing::AllOf(testing::StartsWith("File handoff: cannot open"),
                                                             testing::HasSubstr("symbolic link"))));
}

TEST(FileHandoffArgumentsTest, PathsBecomeFileURLsAndSwitchesAreLeftOut) {
    const std::string here = QDir::currentPath().toStdString();
    // The switch is dropped. The space is percent-encoded. The relative name resolves against the
    // current directory. The https URL passes through unchanged.
    EXPECT_THAT(FileHandoff::urlsOfArguments({"--debug", "/tmp/My Work.fwprofile", "Keys.fwprofile",
                                              "https://example.org/a.fwprofile"}),
                ElementsAre("file:///tmp/My%20Work.fwprofile", "file://" + here + "/Keys.fwprofile",
                            "https://example.org/a.fwprofile"));
}

} // namespace
} // namespace fw
