#include "support/PrivateDbusSession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

namespace fw {
namespace {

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
        ASSERT_GE(sd_bus_open_user(&bus), 0);
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        ASSERT_GE(sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetId", &error, &reply, ""),
                  0)
            << error.message;
        const char* id = nullptr;
        ASSERT_GE(sd_bus_message_read(reply, "s", &id), 0);
        EXPECT_EQ(std::string(id).size(), 32u);
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        sd_bus_flush_close_unref(bus);
    }
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/nonexistent");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
} // namespace fw
