/*
 * Drives FeedUpdater through UpdateController against a loopback HTTP server that returns a canned
 * RSS feed. Outcomes are observed through the event log's "[updates]" lines, the questions and
 * standing offers recorded by FakeDialogs, and the "open" entries the openURL service journals.
 * make() builds the updater and controller and starts the controller, which may begin an automatic
 * check at once; linesOfCheck() then waits for the check's last line. The final tests call
 * checkIsDue and UpdateFeed directly, with no server.
 */
#include "app/FeedUpdater.h"

#include "app/UpdateController.h"
#include "app/UpdateFeed.h"
#include "log/EventLog.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/LogMessages.h"
#include "ui/FakeDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Answers every request on the loopback interface with one fixed response, and counts the requests.
class FeedServer {
public:
    // Listening without a port lets the system choose a free one, which address() reads back.
    FeedServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request counts as complete at the blank line that ends its headers; the
                    // request body is never read.
                    if (request_.contains("\r\n\r\n")) {
                        ++requests;
                        request_.clear();
                        waiting_.push_back(socket);
                        // A held request waits in waiting_ until release(); otherwise it is
                        // answered at once.
                        if (!held) {
                            release();
                        }
                    }
                });
                // Sockets delete themselves once closed, and the QPointer entries in waiting_ then
                // read null, so release() skips them.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/feed.xml";
    }
    void serve(const std::string& status, const std::string& body) {
        // Content-Length is computed from the body, so a cut-short body is still delivered whole
        // as declared; "Connection: close" pairs with disconnectFromHost after the write.
        response =
            QByteArray::fromStdString("HTTP/1.1 " + status +
                                      "\r\nContent-Type: application/rss+xml\r\n"
                                      "Content-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }

    // Answers the requests held back so far.
    void release() {
        held = false;
        // exchange empties waiting_ before writing, so requests that come in during the loop start
        // a fresh list.
        for (const QPointer<QTcpSocket>& socket : std::exchange(waiting_, {})) {
            if (socket) {
                socket->write(response);
                socket->disconnectFromHost();
            }
        }
    }

    int requests = 0;
    QByteArray response;
    // While set, requests wait for release().
    bool held = false;

private:
    QTcpServer server_;
    QByteArray request_;
    std::vector<QPointer<QTcpSocket>> waiting_;
};

std::string feed(const std::string& items) {
    // Wraps the items in an RSS channel that declares the fw namespace, which item() uses for the
    // version fields.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:fw="https://fernwright.invalid/update-feed"><channel><title>Fernwright</title>)" +
           items + "</channel></rss>";
}

// Builds one item whose title and display version share the display string and whose fw:version
// holds the dotted number.
std::string item(const std::string& version, const std::string& display, const std::string& link) {
    return "<item><title>Fernwright " + display + "</title><link>" + link + "</link><fw:version>" + version +
           "</fw:version><fw:displayVersion>" + display + "</fw:displayVersion></item>";
}

class FeedUpdaterTest : public testing::Test {
protected:
    // modules: where the feed fetcher module is looked for; stall: how long a transfer may go without a
    // byte, in place of what the updater asks for.
    std::unique_ptr<UpdateController> make(std::string address,
                                           QString modules = QStringLiteral(FW_MODULES_DIR),
                                           std::optional<int> stall = std::nullopt) {
        // Wraps the real fetcher loaded from modules; a given stall replaces the timeout the
        // updater asks for. For example, stall 200 gives up after 200 ms of silence, while the
        // updater's message still names its own 30 seconds.
        FeedFetchStart fetch = [stall, inner = FeedFetch::inFolder(modules, log)](
                                   const QString& at, int timeout, qint64 most, FeedFetchDone done) {
            return inner(at, stall.value_or(timeout), most, std::move(done));
        };
        // The updater lives in the fixture and the controller refers to it, so each make()
        // replaces the previous updater.
        updater = std::make_unique<FeedUpdater>(
            std::move(address), "0.1.0",
            FeedUpdater::Services{
                .defaults = defaults,
                .dialogs = dialogs,
                .openURL = [this](const std::string& url) { journal.record("open " + url); },
                .now = [this] { return now; },
                .fetch = std::move(fetch),
            });
        auto controller = std::make_unique<UpdateController>(*updater, log);
        controller->start(); // as the launch does when it builds the main menu
        return controller;
    }
    // Waits for the check's last line; answers the lines logged since the last call.
    std::vector<std::string> linesOfCheck() {
        // "appcast loaded" is always followed by an outcome line, so a check has only ended once a
        // newer line comes after it.
        const auto ended = [this] {
            const auto lines = logMessages(log);
            return lines.size() > seen && !lines.back().starts_with("[updates] appcast loaded");
        };
        EXPECT_TRUE(QTest::qWaitFor(ended, 10'000));
        auto lines = logMessages(log);
        // Drops the lines counted by earlier calls; min keeps the erase inside the vector if seen
        // runs ahead.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(seen, lines.size())));
        seen += lines.size();
        return lines;
    }

    FeedServer server;
    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    FakeDialogs dialogs{journal};
    double now = 1'000'000'000;
    // No log file, and a fixed clock so the log lines carry no changing time.
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    std::unique_ptr<FeedUpdater> updater;
    std::size_t seen = 0;
};

TEST_F(FeedUpdaterTest, AUsersCheckReportsWhatTheFeedHolds) {
    struct Case {
        const char* name;
        std::string status;
        std::string body;
        std::vector<std::string> lines;
        std::string notice;
        std::string message;
    };
    // Each case gets a fresh updater. "0.1" equals "0.1.0" as dotted numbers, so an equal or older
    // item is reported as up to date, while unreadable documents abort with the parser's reason.
    const Case cases[] = {
        {"none",
         "200 OK",
         feed(""),
         {"[updates] appcast loaded (0 item(s))", "[updates] up to date"},
         "You're up to date",
         "Fernwright 0.1.0 is the newest version available."},
        {"equal",
         "200 OK",
         feed(item("0.1", "0.1", "https://example.org/0.1")),
         {"[updates] appcast loaded (1 item(s))", "[updates] up to date"},
         "You're up to date",
         "Fernwright 0.1.0 is the newest version available."},
        {"older",
         "200 OK",
         feed(item("0.0.9", "0.0.9", "https://example.org/0.0.9")),
         {"[updates] appcast loaded (1 item(s))", "[updates] up to date"},
         "You're up to date",
         "Fernwright 0.1.0 is the newest version available."},
        {"malformed",
         "200 OK",
         feed("<item><fw:version>0.2</item>"),
         {"[updates] aborted: the update feed cannot be read: opening and ending tag mismatch on line 2"},
         "Update check failed",
         "The update feed cannot be read: opening and ending tag mismatch on line 2."},
        {"cut short",
         "200 OK",
         feed("").substr(0, feed("").find("<title>")),
         {"[updates] aborted: the update feed cannot be read: premature end of document on line 2"},
         "Update check failed",
         "The update feed cannot be read: premature end of document on line 2."},
        {"no version",
         "200 OK",
         feed("<item><title>Soon</title></item>"),
         {"[updates] aborted: the update feed cannot be read: item 1 has no version in dotted numbers"},
         "Update check failed",
         "The update feed cannot be read: item 1 has no version in dotted numbers."},
        {"not a feed",
         "200 OK",
         "<html><body>Moved</body></html>",
         {"[updates] aborted: the update feed cannot be read: the document is not an RSS feed"},
         "Update check failed",
         "The update feed cannot be read: the document is not an RSS feed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(c.status, c.body);
        dialogs.asked.clear();
        const auto updates = make(server.address());
        updates->checkForUpdates();
        EXPECT_EQ(linesOfCheck(), c.lines);
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].title, c.notice);
        EXPECT_EQ(dialogs.asked[0].message, c.message);
        // A notice has one button, so Escape maps to index 0.
        EXPECT_EQ(dialogs.asked[0].cancel, 0) << "Escape dismisses the notice";
    }
    // No case has a newer release, so no page is ever opened.
    EXPECT_THAT(journal.entries("open"), IsEmpty());
}

TEST_F(FeedUpdaterTest, ANewerReleaseIsNamedAndOnlyItsPageOpensWhenAsked) {
    // Feed order does not decide: 0.1.10 beats 0.1.9 as a number and 0.2.0 beats both, so 0.2 is
    // named by its display version and the log shows it with the full version in brackets.
    server.serve("200 OK", feed(item("0.1.10", "0.1.10", "https://example.org/0.1.10") +
                                item("0.2.0", "0.2", "https://example.org/releases/0.2") +
                                item("0.1.9", "0.1.9", "https://example.org/0.1.9")));
    const auto updates = make(server.address());
    dialogs.answerNext({.index = 0});
    updates->checkForUpdates();
    EXPECT_THAT(linesOfCheck(),
                ElementsAre("[updates] appcast loaded (3 item(s))", "[updates] update found: 0.2 (0.2.0)"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Fernwright 0.2 is available");
    EXPECT_EQ(dialogs.asked[0].buttons, (std::vector<std::string>{"Open Release Page", "Later"}));
    EXPECT_EQ(dialogs.asked[0].cancel, 1) << "Escape answers Later";
    EXPECT_THAT(journal.entries("open"), ElementsAre("open https://example.org/releases/0.2"));

    // "Later" opens nothing, and a link that is no web page is never offered.
    for (const std::string link : {"https://example.org/releases/0.2", "file:///usr/bin/xterm"}) {
        SCOPED_TRACE(link);
        server.serve("200 OK", feed(item("0.2.0", "0.2", link)));
        // Index 1 answers Later for the https link; the file link's dialog has Later alone, at
        // index 0.
        dialogs.answerNext({.index = 0 + (link.starts_with("https") ? 1 : 0)});
        updates->checkForUpdates();
        linesOfCheck();
    }
    // For a file: link the open button is left out, so Later is both the only button and the
    // cancel.
    EXPECT_EQ(dialogs.asked.back().buttons, std::vector<std::string>{"Later"});
    EXPECT_EQ(dialogs.asked.back().cancel, 0);
    EXPECT_THAT(journal.entries("open"), ElementsAre("open https://example.org/releases/0.2"));
}

TEST_F(FeedUpdaterTest, AFailedFetchOrAMissingFeedAbortsSayingWhy) {
    // Any non-success status aborts, and the server's reason phrase appears in the log line.
    server.serve("404 Not Found", "gone");
    const auto updates = make(server.address());
    updates->checkForUpdates();
    EXPECT_THAT(linesOfCheck(), ElementsAre(testing::AllOf(testing::StartsWith("[updates] aborted: "),
                                                           testing::HasSubstr("Not Found"))));

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Update check failed");
    EXPECT_TRUE(updates->offersAutomaticChecks());

    // A build without a feed has nothing to check on a schedule, and no failure to tell.
    dialogs.asked.clear();
    // An empty address means this build has no feed: automatic checks are not offered, and a
    // manual check explains that instead of reporting a failure.
    const auto none = make("");
    EXPECT_FALSE(none->offersAutomaticChecks());
    none->checkForUpdates();
    EXPECT_THAT(linesOfCheck(),
                ElementsAre("[updates] aborted: this build of Fernwright has no update feed"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "No update checks in this build");
    EXPECT_EQ(dialogs.asked[0].cancel, 0);
    EXPECT_EQ(dialogs.asked[0].message,
              "This build of Fernwright has no update feed. Its new versions come the way it was installed.");
}

// Qt says no more of a transfer that stalls past its timeout than that it was "canceled", which nobody did.
TEST_F(FeedUpdaterTest, AServerThatSendsNothingFailsTheCheckSayingSo) {
    // The server never answers, and the 200 ms stall ends the transfer well before the wait in
    // linesOfCheck runs out.
    server.serve("200 OK", feed(""));
    server.held = true;
    const auto updates = make(server.address(), QStringLiteral(FW_MODULES_DIR), 200);
    updates->checkForUpdates();
    EXPECT_THAT(linesOfCheck(),
                ElementsAre("[updates] aborted: the update server sent nothing for 30 seconds"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Update check failed");
    EXPECT_EQ(dialogs.asked[0].message, "The update server sent nothing for 30 seconds.");
    // Exactly one request was sent, so the stall was not followed by a retry.
    EXPECT_EQ(server.requests, 1);
}

// Without its network module the program cannot fetch: every check fails as a failed fetch does, and the
// log says once why.
TEST_F(FeedUpdaterTest, WithoutTheNetworkModuleEachCheckFailsAndTheLogSaysWhyOnce) {
    // An empty folder has no fetcher module, so loading it fails before any request is made.
    server.serve("200 OK", feed(""));
    QTemporaryDir empty;
    const auto updates = make(server.address(), empty.path());
    const std::string failed =
        "[updates] aborted: Fernwright cannot reach the network: its network module cannot be loaded";
    updates->checkForUpdates();
    // The first check logs the module failure with the folder searched; the second gives only the
    // abort, so the reason is logged once.
    EXPECT_THAT(linesOfCheck(),
                ElementsAre("[modules] libfernwright-feed-fetcher.so cannot be loaded (not found in " +
                                empty.path().toStdString() + "): update checks cannot fetch the feed",
                            failed));
    updates->checkForUpdates();
    EXPECT_THAT(linesOfCheck(), ElementsAre(failed));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].title, "Update check failed");
    // No check ever reached the server.
    EXPECT_EQ(server.requests, 0);
}

TEST_F(FeedUpdaterTest, AUsersCheckDuringAnAutomaticOneGetsItsAnswer) {
    server.serve("200 OK", feed(""));
    server.held = true;
    // With automatic checks on and no last-check time stored, the check is due as soon as the
    // controller starts.
    defaults.set(FeedUpdater::automaticKey, true);
    const auto updates = make(server.address());
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests == 1; }, 10'000)) << "the automatic check";
    // Asked while the automatic fetch is still held, this check waits on that fetch and gets its
    // answer in a dialog.
    updates->checkForUpdates();
    server.release();
    EXPECT_THAT(linesOfCheck(), ElementsAre("[updates] appcast loaded (0 item(s))", "[updates] up to date"));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "You're up to date");
    EXPECT_EQ(server.requests, 1) << "one fetch answers both";
}

TEST_F(FeedUpdaterTest, AutomaticChecksAreKeptWithThePreferencesAndHappenAtMostDaily) {
    server.serve("200 OK", feed(""));
    {
        const auto updates = make(server.address());
        // Automatic checks are off until set, and no request goes out while they are off.
        EXPECT_FALSE(updates->automaticallyChecksForUpdates()) << "off until the user turns them on";
        QTest::qWait(50);
        EXPECT_EQ(server.requests, 0);
        // The block ends here, so this controller and its updater are gone before the next run is
        // made.
        updates->setAutomaticallyChecksForUpdates(true);
    }
    EXPECT_EQ(defaults.stored(FeedUpdater::automaticKey), DefaultsValue(true));
    // Skips the first run's log lines, so linesOfCheck only sees the new run.
    seen = logMessages(log).size();

    // A new run: the first check is due at once, and reports without asking anything.
    const auto updates = make(server.address());
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.requests == 1; }, 10'000));
    EXPECT_EQ(linesOfCheck().back(), "[updates] up to date");
    EXPECT_THAT(dialogs.asked, IsEmpty());
    // The check's start time, taken from the now service, is stored as the last check.
    EXPECT_EQ(defaults.stored(FeedUpdater::lastCheckKey), DefaultsValue(now));
}

// Nothing else shows that a check the user asked for is still waiting on the server, which may take half a
// minute.
TEST_F(FeedUpdaterTest, AUsersCheckShowsThatItRunsAndCanBeCancelled) {
    // Finds the visible window named updateCheckProgress among the top-level widgets, or null when
    // none is shown.
    const auto progress = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"updateCheckProgress" && window->isVisible()) {
                return window;
            }
        }
        return static_cast<QWidget*>(nullptr);
    };
    server.serve("200 OK", feed(""));
    server.held = true;
    const auto updates = make(server.address());
    updates->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests == 1; }, 10'000));
    QWidget* shown = progress();
    ASSERT_NE(shown, nullptr) << "the check shows while it runs";
    EXPECT_FALSE(shown->isModal()) << "the rest of the program goes on meanwhile";
    auto* title = shown->findChild<QLabel*>(QStringLiteral("progressTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Checking for Updates…"));
    // Saves an image of the progress window in the snapshots folder.
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    shown->grab().save(FW_UI_SNAPSHOTS_DIR "/update-check-progress.png");
    EXPECT_THAT(dialogs.asked, IsEmpty());
    server.release();
    EXPECT_THAT(linesOfCheck(), ElementsAre("[updates] appcast loaded (0 item(s))", "[updates] up to date"));
    EXPECT_EQ(progress(), nullptr) << "it goes when the answer comes";
    ASSERT_EQ(dialogs.asked.size(), 1u);

    // Cancelled, the check says nothing more, and the next one starts afresh.
    server.held = true;
    updates->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests == 2; }, 10'000));
    ASSERT_NE(progress(), nullptr);
    // Cancelling closes the window at once; the answer that comes after the release is dropped,
    // which the unchanged dialog count shows.
    auto* cancel = progress()->findChild<QAbstractButton*>(QStringLiteral("progressCancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(progress(), nullptr);
    server.release();
    QTest::qWait(200);
    EXPECT_EQ(dialogs.asked.size(), 1u) << "nothing is told of a cancelled check";
    updates->checkForUpdates();
    EXPECT_THAT(linesOfCheck(), ElementsAre("[updates] appcast loaded (0 item(s))", "[updates] up to date"));
    // The third check made its own request instead of reusing the cancelled one.
    EXPECT_EQ(server.requests, 3);
    EXPECT_EQ(dialogs.asked.size(), 2u);
}

// The automatic check runs as the program starts: its news must not hold up the tray menu until answered.
TEST_F(FeedUpdaterTest, WhatAnAutomaticCheckFindsWaitsAsideAndItsPageOpensWhenAsked) {
    // A check started by the schedule offers its release through dialogs.offered, whose callback
    // runs later, instead of asking and waiting.
    server.serve("200 OK", feed(item("0.2.0", "0.2", "https://example.org/releases/0.2")));
    defaults.set(FeedUpdater::automaticKey, true);
    const auto updates = make(server.address());
    EXPECT_THAT(linesOfCheck(),
                ElementsAre("[updates] appcast loaded (1 item(s))", "[updates] update found: 0.2 (0.2.0)"));
    EXPECT_THAT(dialogs.asked, IsEmpty()) << "nothing waits for the answer";
    ASSERT_EQ(dialogs.offered.size(), 1u);
    const auto& [question, answered] = dialogs.offered[0];
    EXPECT_EQ(question.title, "Fernwright 0.2 is available");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Open Release Page", "Later"}));
    EXPECT_THAT(journal.entries("open"), IsEmpty());
    // Calling the stored handler with index 0 (Open Release Page) is what opens the page.
    answered({.index = 0});
    EXPECT_THAT(journal.entries("open"), ElementsAre("open https://example.org/releases/0.2"));
}

// The offer of an automatic check still stands when the person asks: the same release is offered once, the
// standing offer brought forward (Dialogs::offer), and once it is answered a check asks as ever.
TEST_F(FeedUpdaterTest, AUsersCheckThatFindsTheReleaseOnOfferBringsThatOfferForward) {
    server.serve("200 OK", feed(item("0.2.0", "0.2", "https://example.org/releases/0.2")));
    defaults.set(FeedUpdater::automaticKey, true);
    const auto updates = make(server.address());
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.2 (0.2.0)");
    ASSERT_EQ(dialogs.offered.size(), 1u);

    // The same release found again brings the standing offer forward as a second offer with the
    // same title, not a new question.
    updates->checkForUpdates();
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.2 (0.2.0)");
    EXPECT_THAT(dialogs.asked, IsEmpty()) << "no second window for the same release";
    ASSERT_EQ(dialogs.offered.size(), 2u);
    EXPECT_EQ(dialogs.offered[1].first.title, dialogs.offered[0].first.title);

    const AnswerHandler standing = dialogs.offered[0].second;
    // Once the standing offer is answered, nothing stands, and the next check asks again in the
    // usual way.
    standing({.index = 1}); // Later
    updates->checkForUpdates();
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.2 (0.2.0)");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Fernwright 0.2 is available");
    EXPECT_THAT(journal.entries("open"), IsEmpty());
}

// A newer release out since the one still on offer: the person's check takes the stale offer down and asks
// about the newest alone.
TEST_F(FeedUpdaterTest, ANewerReleaseFoundWhileAnOlderOneIsOnOfferTakesItsPlace) {
    server.serve("200 OK", feed(item("0.2.0", "0.2", "https://example.org/releases/0.2")));
    defaults.set(FeedUpdater::automaticKey, true);
    const auto updates = make(server.address());
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.2 (0.2.0)");
    ASSERT_EQ(dialogs.offered.size(), 1u);
    const auto shown = [this] {
        Journal said;
        std::ranges::copy_if(journal.entries(), std::back_inserter(said),
                             [](const std::string& entry) { return entry.starts_with("dialog."); });
        return said;
    };

    // A newer release replaces the one on offer: the old offer is withdrawn before the new release
    // is asked about, as the journal order shows.
    server.serve("200 OK", feed(item("0.3.0", "0.3", "https://example.org/releases/0.3") +
                                item("0.2.0", "0.2", "https://example.org/releases/0.2")));
    journal.clear();
    dialogs.answerNext({.index = 0}); // Open Release Page
    updates->checkForUpdates();
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.3 (0.3.0)");
    EXPECT_THAT(shown(), ElementsAre("dialog.withdraw Fernwright 0.2 is available",
                                     "dialog.ask Fernwright 0.3 is available"));
    EXPECT_EQ(dialogs.offered.size(), 1u) << "no second offer";
    EXPECT_THAT(journal.entries("open"), ElementsAre("open https://example.org/releases/0.3"));

    journal.clear();
    // The question for 0.3 was answered, so this check has nothing to withdraw and only asks.
    updates->checkForUpdates();
    EXPECT_EQ(linesOfCheck().back(), "[updates] update found: 0.3 (0.3.0)");
    EXPECT_THAT(shown(), ElementsAre("dialog.ask Fernwright 0.3 is available"))
        << "nothing stands to take down";
}

TEST(FeedUpdaterDueTest, ACheckIsDueADayAfterTheLastOneBegan) {
    // Due when no check was ever made, or when now is at least one interval past the last one. For
    // example, last 1000 is due at 1000+day but not a second earlier, and a clock set back before
    // the last check also counts as due.
    const double day = FeedUpdater::checkInterval;
    EXPECT_TRUE(FeedUpdater::checkIsDue(std::nullopt, 5));
    EXPECT_TRUE(FeedUpdater::checkIsDue(1000, 1000 + day));
    EXPECT_FALSE(FeedUpdater::checkIsDue(1000, 1000 + day - 1));
    EXPECT_FALSE(FeedUpdater::checkIsDue(1000, 1000));
    EXPECT_TRUE(FeedUpdater::checkIsDue(1000 + day, 1000)) << "the clock was set back";
}

TEST(UpdateFeedTest, VersionsCompareAsDottedNumbers) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;
    };
    // The result is the sign of the comparison, or nullopt when either side is not dotted numbers.
    // Missing parts count as zero, so 1.2 equals 1.2.0; leading zeros do not matter, and a
    // 20-digit part still compares as larger.
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"1.2", "1.2.0", 0},
        {"1.2.0.1", "1.2", 1},
        {"0.1.0", "0.2", -1},
        {"007", "7", 0},
        {"99999999999999999999", "1", 1},
        {"1.2-beta", "1.2", std::nullopt},
        {"", "1", std::nullopt},
        {"1..2", "1.2", std::nullopt},
        {"dev", "dev", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign whenever the pair compares at all.
        if (c.order) {
            EXPECT_EQ(UpdateFeed::compareVersions(c.b, c.a), -*c.order);
        }
    }
}

TEST(UpdateFeedTest, ItemsWithoutADisplayVersionShowTheirVersion) {
    // An unprefixed version element is read as the version too; the display version falls back to
    // the version, a missing link reads as empty, and non-ASCII display text comes through
    // unchanged.
    const auto items = UpdateFeed::parse(QByteArray::fromStdString(
        feed("<item><version>2.0</version></item><item><link>https://x.org</link><fw:version>2.1</fw:version>"
             "<fw:displayVersion>2.1 “Fern”</fw:displayVersion></item>")));
    ASSERT_TRUE(items) << items.error();
    EXPECT_THAT(*items, ElementsAre(UpdateFeedItem{"2.0", "2.0", ""},
                                    UpdateFeedItem{"2.1", "2.1 “Fern”", "https://x.org"}));
}

} // namespace
} // namespace fw
