#include "support/ChildProcess.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <QProcess>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A name server that reads and never answers, on port 53 of an address of the loopback network of its own.
class SilentNameServer {
public:
    SilentNameServer() {
        std::random_device random;
        address_ = "127.53." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 1);
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{.sin_family = AF_INET, .sin_port = htons(53), .sin_addr = {}, .sin_zero = {}};
        ::inet_pton(AF_INET, address_.c_str(), &at.sin_addr);
        bound_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    }
    ~SilentNameServer() { ::close(socket_); }
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    bool bound() const { return bound_; }
    const std::string& address() const { return address_; }
    // Whether a question comes within timeout.
    bool asked(milliseconds timeout) const {
        pollfd question{socket_, POLLIN, 0};
        return ::poll(&question, 1, static_cast<int>(timeout.count())) == 1;
    }

private:
    std::string address_;
    int socket_ = -1;
    bool bound_ = false;
};

// Quitting while the update check waits for a name server that never answers: Qt would wait for the
// lookup as the application goes, for as long as the resolver gives it (here 30 seconds).
TEST(ApplicationEndTest, QuitEndsTheProcessAtOnceWhileAHostNameLookupHangs) {
    if (::geteuid() != 0 || !installed("unshare") || !installed("mount")) {
        GTEST_SKIP() << "a resolver of the program's own needs root, unshare and mount";
    }
    const SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.bound());
    const TemporaryFolder folder;
    // Its own mount namespace gives the program this resolver and nobody else.
    const auto resolver =
        folder.put("resolv.conf", "nameserver " + nameServer.address() + "\noptions timeout:30 attempts:1\n");
    QProcess program;
    program.start("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                              R"(mount --bind "$1" /etc/resolv.conf && exec "$2" "$3" "$4")", "sh",
                              QString::fromStdString(resolver.string()), FW_FEED_QUIT, FW_MODULES_DIR,
                              "http://updates.fernwright.test/feed.xml"});
    ASSERT_TRUE(program.waitForStarted(10'000));
    ASSERT_TRUE(nameServer.asked(milliseconds(10'000))) << "the update check looks the feed's host up";

    program.write("quit\n");
    ASSERT_TRUE(program.waitForBytesWritten(1'000));
    const auto quit = Clock::now();
    ASSERT_TRUE(waitForExit(static_cast<pid_t>(program.processId()))) << "still running after 10 s";
    // Within the grace on a quiet machine; the bound leaves room for a busy one, far below the lookup's 30 s.
    EXPECT_LT(Clock::now() - quit, std::chrono::seconds(2));
    ASSERT_TRUE(program.waitForFinished(1'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 3) << "the status the application ended with";
}

} // namespace
} // namespace fw
