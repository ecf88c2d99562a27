#include "platform/linux/x11/X11Session.h"

#include "support/LogMessages.h"
#include "support/PrivateXServer.h"
#include "support/QuietStdout.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;

class X11SessionTest : public testing::Test {
protected:
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

// The session's own line says there is no X server, once for every service.
TEST_F(X11SessionTest, WithoutADisplayThereIsNoConnectionAndNoLineOfItsOwn) {
    X11Session session(log, "Displays", tl::unexpected(std::string("no DISPLAY is set")));
    session.openAhead();
    EXPECT_EQ(session.connection(), nullptr);
    EXPECT_EQ(session.connection(), nullptr);
    EXPECT_THAT(logMessages(log), testing::IsEmpty());
}

// Opened ahead or not, what the opening met is told at the first use, once.
TEST_F(X11SessionTest, AnUnreachableServerIsNamedOnceAtTheFirstUse) {
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "opened ahead" : "opened on first use");
        EventLog serviceLog{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
        X11Session session(serviceLog, "Pointer", std::string(":4077"));
        if (ahead) {
            session.openAhead();
            EXPECT_THAT(logMessages(serviceLog), testing::IsEmpty());
        }
        EXPECT_EQ(session.connection(), nullptr);
        EXPECT_EQ(session.connection(), nullptr);
        session.openAhead(); // after the first use: nothing more to open
        EXPECT_EQ(session.connection(), nullptr);
        EXPECT_THAT(logMessages(serviceLog),
                    ElementsAre("Pointer: not available without an X11 desktop (cannot connect to "
                                "the X server :4077: the server cannot be reached or refused the "
                                "connection)"));
    }
}

TEST_F(X11SessionTest, ConnectsOnceAndLetsGoWhenTheServerGoes) {
    if (const auto missing = PrivateXServer::missingTools(WindowManager::none); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    auto server = std::make_unique<PrivateXServer>();
    ASSERT_EQ(server->failure(), "");
    X11Session session(log, "Displays", server->display());
    XcbConnection* connection = session.connection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(session.connection(), connection);
    EXPECT_TRUE(logMessages(log).empty());

    // One opened ahead is the one the first use gets, and it answers.
    X11Session ahead(log, "Pointer", server->display());
    ahead.openAhead();
    XcbConnection* opened = ahead.connection();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ahead.connection(), opened);
    EXPECT_TRUE(XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(opened->get(), xcb_get_input_focus(opened->get()), nullptr)));
    EXPECT_TRUE(logMessages(log).empty());

    server.reset();
    // The connection learns that the server is gone at its next request.
    XcbReply<xcb_get_input_focus_reply_t>{
        xcb_get_input_focus_reply(connection->get(), xcb_get_input_focus(connection->get()), nullptr)};
    EXPECT_EQ(session.connection(), nullptr);
    EXPECT_EQ(session.connection(), nullptr);
    EXPECT_THAT(
        logMessages(log),
        ElementsAre("Displays: not available without an X11 desktop (the connection to the X server broke)"));
}

TEST(X11DisplayTest, TheEnvironmentTellsAnX11SessionFromOthers) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* sessionType;
        X11Display expected;
    };
    const Case cases[] = {
        {":0", nullptr, "x11", std::string(":0")},
        {":1", nullptr, nullptr, std::string(":1")},
        {nullptr, nullptr, "x11", tl::unexpected(std::string("no DISPLAY is set"))},
        {"", nullptr, nullptr, tl::unexpected(std::string("no DISPLAY is set"))},
        {":0", "wayland-0", nullptr, tl::unexpected(std::string("the session is Wayland"))},
        {":0", nullptr, "wayland", tl::unexpected(std::string("the session is Wayland"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "(unset)");
        const ScopedEnvironmentVariable display("DISPLAY", c.display);
        const ScopedEnvironmentVariable wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedEnvironmentVariable sessionType("XDG_SESSION_TYPE", c.sessionType);
        EXPECT_EQ(x11DisplayFromEnvironment(), c.expected);
    }
}

} // namespace
} // namespace fw
