#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"

#include "support/LogMessages.h"
#include "support/PrivateDbusSession.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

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
    constexpr std::uint64_t controlAlt = 0x40000 | 0x80000;
    shortcuts.setSwallowed({{0x10, controlAlt}, {0x2e, controlAlt}, {0x2d, controlAlt}});
    shortcuts.setLifted(true);
    shortcuts.setLifted(false);

    const auto messages = logMessages(log);
    EXPECT_EQ(std::ranges::count_if(messages,
                                    [](const std::string& message) {
                                        return message.find("until Fernwright's extension answers") !=
                                               std::string::npos;
                                    }),
              1)
        << testing::PrintToString(messages);
}

} // namespace
} // namespace fw
