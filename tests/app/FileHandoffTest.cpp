#include "app/FileHandoff.h"

#include "log/EventLog.h"
#include "support/LogMessages.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QLocalSocket>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class FileHandoffTest : public testing::Test {
protected:
    TemporaryFolder temp;
    fs::path socket = FileHandoff::socketPath(temp / "config");
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::vector<std::vector<std::string>> received;
};

TEST_F(FileHandoffTest, TheListIsTakenAnsweredAndOpenedOnALaterTurn) {
    fs::create_directories(temp / "config");
    temp.put("config/instance/handoff", "left by an ended run");
    fs::permissions(temp / "config" / "instance", fs::perms::all);
    const FileHandoff handoff(socket, log,
                              [this](std::vector<std::string> urls) { received.push_back(urls); });
    ASSERT_TRUE(handoff.listening()) << testing::PrintToString(logMessages(log));
    EXPECT_EQ(fs::status(temp / "config" / "instance").permissions(), fs::perms::owner_all);

    QLocalSocket client;
    client.connectToServer(QString::fromStdString(socket.string()));
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("file:///a/Work.fwprofile\n");
    client.write("https://example.org/x\n\n");
    QByteArray answer;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (answer += client.readAll()) == "ok\n"; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !received.empty(); }, 5000));
    EXPECT_THAT(received, ElementsAre(ElementsAre("file:///a/Work.fwprofile", "https://example.org/x")));
}

TEST_F(FileHandoffTest, WithNobodyListeningTheSenderIsToldWhy) {
    const auto sent = FileHandoff::send(socket, {"file:///a.fwprofile"}, std::chrono::milliseconds(500));
    ASSERT_FALSE(sent);
    EXPECT_FALSE(sent.error().empty());
}

TEST_F(FileHandoffTest, AFolderThatIsALinkIsNotListenedIn) {
    fs::create_directories(temp / "config");
    fs::create_directory(temp / "open");
    fs::create_directory_symlink(temp / "open", temp / "config" / "instance");
    const FileHandoff handoff(socket, log, [](std::vector<std::string>) {});
    EXPECT_FALSE(handoff.listening());
    EXPECT_THAT(logMessages(log), ElementsAre(testing::AllOf(testing::StartsWith("File handoff: cannot open"),
                                                             testing::HasSubstr("symbolic link"))));
}

TEST(FileHandoffArgumentsTest, PathsBecomeFileURLsAndSwitchesAreLeftOut) {
    const std::string here = QDir::currentPath().toStdString();
    EXPECT_THAT(FileHandoff::urlsOfArguments({"--debug", "/tmp/My Work.fwprofile", "Keys.fwprofile",
                                              "https://example.org/a.fwprofile"}),
                ElementsAre("file:///tmp/My%20Work.fwprofile", "file://" + here + "/Keys.fwprofile",
                            "https://example.org/a.fwprofile"));
}

} // namespace
} // namespace fw
