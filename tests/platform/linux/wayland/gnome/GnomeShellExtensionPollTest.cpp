#include "platform/linux/wayland/gnome/GnomeShellExtensionPoll.h"

#include "support/BusyGnomeShell.h"
#include "support/Eventually.h"
#include "support/PrivateDbusSession.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

// The settings window reads the extension's state every second on its main thread: a GNOME Shell that does
// not answer (paused, or busy with its start) holds no read up for the seconds a call to it may take, each
// read says the shell has not answered in time yet, and the answer shows once it comes.
TEST(GnomeShellExtensionPollTest, APausedShellHoldsUpNoReadAndItsAnswerShowsOnceItComes) {
    const auto session = PrivateDbusSession::startIfInstalled();
    if (!session) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(session->failure(), "");
    BusyGnomeShell shell(session->address());
    GnomeShellExtensionPoll poll(session->address());

    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(poll.state(), GnomeShellExtension::lateState());
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    }
    EXPECT_EQ(shell.held("GetExtensionInfo"), 1u) << "one question at a time";

    shell.setBusy(false);
    EXPECT_TRUE(eventually([&] { return poll.state() == GnomeShellExtension::State{.running = true}; }, 20s));
}

} // namespace
} // namespace fw
