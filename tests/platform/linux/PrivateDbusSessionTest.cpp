/*
 * Tests the private D-Bus session helper in two ways. While a session lives,
 * DBUS_SESSION_BUS_ADDRESS names its address, and sd-bus's user connection reaches a daemon that
 * answers GetId; once the session is gone, the variable holds its earlier value again. A forked
 * child starts a session and exits without running destructors, then sends the daemon's pid back
 * over a pipe. The parent then checks in /proc that the daemon has ended or is a zombie.
 */
#include "support/PrivateDbusSession.h"

#include "support/Eventually.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace fw {
namespace {

// The state letter and parent of a process from /proc; none once it is gone.
std::optional<std::pair<char, pid_t>> processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // The command name in parentheses may itself hold spaces or ')', so the fields are taken after
    // the last ')'.
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    // For "1234 (dbus-daemon) S 1200 …" this reads state 'S' and parent 1200.
    fields >> state >> parent;
    return std::pair{state, parent};
}

// Returns the first process in /proc's listing whose parent is the given pid, or -1 when there is
// none; a process that vanishes while listed reads as none and is skipped.
pid_t childOf(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only all-digit entries are processes; "self" and the like are passed over.
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            const auto state = processState(std::stoi(name));
            if (state && state->second == parent) {
                return std::stoi(name);
            }
        }
    }
    return -1;
}

TEST(PrivateDbusSessionTest, TheUsersBusIsThePrivateOneWhileItLives) {
    if (!PrivateDbusSession::missingTools().empty()) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    {
        PrivateDbusSession session;
        ASSERT_EQ(session.failure(), "");
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), session.address());

        sd_bus* bus = nullptr;
        // sd_bus_open_user follows DBUS_SESSION_BUS_ADDRESS, so this reaches the private daemon.
        ASSERT_GE(sd_bus_open_user(&bus), 0);
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        ASSERT_GE(sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetId", &error, &reply, ""),
                  0)
            << error.message;
        const char* id = nullptr;
        ASSERT_GE(sd_bus_message_read(reply, "s", &id), 0);
        // A bus ID is 32 hex characters.
        EXPECT_EQ(std::string(id).size(), 32u);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus);
    }
    // The session's end has put the earlier value back.
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A test that crashes leaves no bus behind: the daemon ends with the process that started it.
TEST(PrivateDbusSessionTest, TheDaemonEndsWithTheProcessThatStartedIt) {
    if (!PrivateDbusSession::missingTools().empty()) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t crashing = ::fork();
    ASSERT_GE(crashing, 0);
    if (crashing == 0) {
        const PrivateDbusSession session;
        // The daemon is taken to be the child's process that /proc lists first; -1 on failure
        // makes the parent's check fail.
        const pid_t daemon = session.failure().empty() ? childOf(::getpid()) : -1;
        [[maybe_unused]] const auto written = ::write(ends[1], &daemon, sizeof daemon);
        ::_exit(0); // no destructor runs, as in a crash
    }
    ::close(ends[1]);
    pid_t daemon = -1;
    EXPECT_EQ(::read(ends[0], &daemon, sizeof daemon), static_cast<ssize_t>(sizeof daemon));
    ::close(ends[0]);
    ::waitpid(crashing, nullptr, 0);
    ASSERT_GT(daemon, 0);
    EXPECT_TRUE(eventually([&] {
        const auto state = processState(daemon);
        // A zombie counts as ended: once reparented, the daemon may wait to be reaped.
        return !state || state->first == 'Z';
    }));
    // The daemon is killed if it still runs, so a failure leaves no process behind.
    if (const auto state = processState(daemon); state && state->first != 'Z') {
        ::kill(daemon, SIGKILL);
    }
}

} // namespace
} // namespace fw
