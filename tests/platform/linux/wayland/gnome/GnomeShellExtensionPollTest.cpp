#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"

#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/PrivateDbusSession.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>

namespace fw {
namespace {

using namespace std::chrono_literals;

// A read or a switch that waited for the paused shell would take the five seconds a call to it may; one
// that does not takes far less, even on a loaded machine.
constexpr auto unheldCall = 2s;

// A shell that holds every call until told otherwise, on a private session bus, and the poll that asks it.
class GnomeShellExtensionPollTest : public testing::Test {
protected:
    void SetUp() override {
        session = PrivateDbusSession::startIfInstalled();
        if (!session) {
            GTEST_SKIP() << PrivateDbusSession::missingTools();
        }
        ASSERT_EQ(session->failure(), "");
        shell.emplace(session->address());
        poll.emplace(session->address());
    }

    std::unique_ptr<PrivateDbusSession> session;
    std::optional<BusyGnomeShell> shell;
    std::optional<GnomeShellExtensionPoll> poll;
};

// The settings window reads the extension's state every second on its main thread: a GNOME Shell that does
// not answer (paused, or busy with its start) holds no read up for the seconds a call to it may take, each
// read says the shell has not answered in time yet, and the answer shows once it comes.
TEST_F(GnomeShellExtensionPollTest, APausedShellHoldsUpNoReadAndItsAnswerShowsOnceItComes) {

    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(poll->state(), GnomeShellExtension::lateState());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, unheldCall);
    }
    EXPECT_EQ(shell->held("GetExtensionInfo"), 1u) << "one question at a time";

    shell->setBusy(false);
    EXPECT_TRUE(
        eventually([&] { return poll->state() == GnomeShellExtension::State{.running = true}; }, 20s));
}

// Switching the extension on waits for GNOME Shell on the poll's thread: the window that asked goes on at
// once, reads in the meantime say the last state, and the outcome comes when the shell gives it, or says
// it did not answer; a shell that answered the switch too late but runs the extension by then switched it
// on all the same.
TEST_F(GnomeShellExtensionPollTest, SwitchingOnHoldsUpNoCallerAndItsOutcomeComesWhenTheShellAnswers) {
    std::mutex lock;
    std::optional<tl::expected<void, std::string>> outcome;
    const auto heard = [&] {
        const std::lock_guard guard(lock);
        return outcome;
    };
    const auto enable = [&] {
        const std::lock_guard guard(lock);
        outcome.reset();
        const auto asked = std::chrono::steady_clock::now();
        poll->enable([&](tl::expected<void, std::string> enabled) {
            const std::lock_guard told(lock);
            outcome = std::move(enabled);
        });
        EXPECT_LT(std::chrono::steady_clock::now() - asked, unheldCall);
    };

    enable();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(poll->state(), GnomeShellExtension::lateState());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, unheldCall);
    EXPECT_FALSE(heard());
    ASSERT_TRUE(eventually([&] { return heard().has_value(); }, 30s));
    EXPECT_FALSE(*heard()) << "a shell that held the call did not switch it on";

    enable();
    shell->setBusy(false);
    ASSERT_TRUE(eventually([&] { return heard().has_value(); }, 30s));
    EXPECT_TRUE(*heard());
    EXPECT_EQ(poll->state(), GnomeShellExtension::State{.running = true})
        << "the state it left is read with it";
}

} // namespace
} // namespace fw
