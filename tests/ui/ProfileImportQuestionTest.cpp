/*
 * Checks the text the profile import asks and fails with, and how ModalDialogView shows it.
 * ProfileImportQuestion turns a profile's path and actions into a ModalQuestion whose details hold
 * one line per action. ModalDetails shortens each line for the box, and FullTextWindow shows the
 * whole text in blocks. The dialog tests build real views and save snapshots into
 * FW_UI_SNAPSHOTS_DIR. The timing test bounds the processor time spent asking about a 50 MB
 * command.
 */
#include "ui/ProfileImportQuestion.h"

#include "base/JsonText.h"
#include "ui/BoxedTextEdit.h"
#include "ui/FullTextWindow.h"
#include "ui/ModalDetails.h"
#include "ui/ModalDialogView.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <ctime>
#include <gmock/gmock.h>
#include <memory>

namespace fw {
namespace {

// Parses a JSON action and takes the value at once; each case here is expected to be a valid
// action.
ActionSpec action(const char* json) {
    return ActionSpec::fromJson(Json::parse(json), JsonPath()).value();
}

TEST(ProfileImportQuestionTest, EachActionReadsAsWhatItRunsOrOpensOnOneVisibleLine) {
    struct Case {
        const char* json;
        const char* line;
    };
    // Line breaks of every kind show as ⏎, and controls that could hide or reorder text show as a
    // replacement mark. Ordinary non-ASCII letters and spaces, as in the last case, pass through
    // unchanged.
    const Case cases[] = {
        {R"({"type":"shell","command":"make deploy"})", "Runs command: make deploy"},
        {R"({"type":"shell","command":"echo hi\nrm -rf ~/x\tdone"})",
         "Runs command: echo hi⏎rm -rf ~/x�done"},
        {R"({"type":"shellFile","file":"scripts/run.sh","args":"--fast"})",
         "Runs script: scripts/run.sh --fast"},
        {R"({"type":"shellFile","file":"scripts/run.sh"})", "Runs script: scripts/run.sh"},
        {R"({"type":"appleScript","source":"beep"})", "Runs AppleScript: beep"},
        {R"({"type":"appleScriptFile","file":"/s/note.scpt","args":""})",
         "Runs AppleScript file: /s/note.scpt"},
        {R"({"type":"openFile","path":"~/Notes.txt"})", "Opens file: ~/Notes.txt"},
        {R"({"type":"openURL","url":"https://example.org/\u001b[2J"})",
         "Opens URL: https://example.org/�[2J"},
        // Line and paragraph separators and next line break a line like "\n"; the controls of writing
        // direction could show a line's end as its beginning.
        {R"({"type":"shell","command":"a\u2028b\u2029c\u0085d"})", "Runs command: a⏎b⏎c⏎d"},
        {R"({"type":"shell","command":"ls \u202e\u2066txt.exe\u2069\u202c \u200e\u200f\u061c\u0080\u009f"})",
         "Runs command: ls ��txt.exe�� �����"},
        {R"({"type":"openFile","path":"~/Café/日本\u00a0\u2027\u202f.txt"})",
         "Opens file: ~/Café/日本\u00a0\u2027\u202f.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ProfileImportQuestion::describe(action(c.json)), c.line);
    }
}

TEST(ProfileImportQuestionTest, AProfileThatRunsNothingIsAskedAboutWithoutAList) {
    const ModalQuestion plain = ProfileImportQuestion::question("/d/My.Keys.fwprofile", {});
    // The title uses the file name without its last extension only, so "My.Keys.fwprofile" reads
    // "My.Keys".
    EXPECT_EQ(plain.title, "Add profile “My.Keys”?");
    EXPECT_EQ(plain.message,
              "It will be added to your profiles, enabled, at the bottom of the priority list. "
              "Profiles you already have are detected and never added twice.");
    // With no actions the message stops before any list and the details stay empty.
    EXPECT_TRUE(plain.details.empty());

    const ModalQuestion listing =
        ProfileImportQuestion::question("/d/Work.fwprofile", {action(R"({"type":"shell","command":"ls"})")});
    EXPECT_THAT(listing.message, testing::EndsWith("\n\nIts bindings can run or open these:"));
    EXPECT_THAT(listing.details, testing::ElementsAre("Runs command: ls"));
}

// Files opened together fail one notice each: each names its file, as chosen, before the reason, and a
// line break in the name cannot pass part of it off as the reason. What is wrong with the file follows.
TEST(ProfileImportQuestionTest, AFailureNamesTheFileBeforeTheReasonAndItsCause) {
    const std::string reason = "No profile.json found inside the file.";
    const std::pair<const char*, const char*> cases[] = {
        {"/home/me/Downloads/Work.fwprofile", "/home/me/Downloads/Work.fwprofile"},
        {"shared/Team keys.fwprofile", "shared/Team keys.fwprofile"},
        {"/d/Fine\nNo profile.json found.fwprofile", "/d/Fine⏎No profile.json found.fwprofile"},
    };
    for (const auto& [file, shown] : cases) {
        SCOPED_TRACE(file);
        const ModalQuestion notice = ProfileImportQuestion::failureNotice(file, {reason, ""});
        EXPECT_EQ(notice.title, "Import failed");
        // The message is the shown name, a blank line and the reason, so a ⏎ in the name keeps its
        // second half from reading as the reason.
        EXPECT_EQ(notice.message, std::string(shown) + "\n\n" + reason);
        EXPECT_EQ(notice.buttons, (std::vector<std::string>{"OK"}));
    }

    const ModalQuestion caused = ProfileImportQuestion::failureNotice(
        "/d/x.fwprofile", {"The file could not be unpacked.", "cannot unpack /d/x.fwprofile: entry '../\nx' "
                                                              "leaves the folder"});
    // A non-empty cause follows after another blank line, with its first letter raised, a full
    // stop added and its line break shown as ⏎.
    EXPECT_EQ(caused.message, "/d/x.fwprofile\n\nThe file could not be unpacked.\n\nCannot unpack "
                              "/d/x.fwprofile: entry '../⏎x' leaves the folder.");

    // A cause that opens with the key it is about keeps the key as the file spells it.
    const ModalQuestion keyed = ProfileImportQuestion::failureNotice(
        "/d/x.fwprofile", {"The contained profile.json is not a valid profile.",
                           "bindings[0].trigger.type: unknown trigger type 'swipe'"});
    // Here the cause opens with a key path, which stays lowercase; only the full stop is added.
    EXPECT_EQ(keyed.message, "/d/x.fwprofile\n\nThe contained profile.json is not a valid profile.\n\n"
                             "bindings[0].trigger.type: unknown trigger type 'swipe'.");
}

// The dialog shows every listed line: six at once, the rest by scrolling.
TEST(ProfileImportQuestionTest, TheDialogListsTheLinesInABoxThatScrollsPastSix) {
    std::vector<ActionSpec> actions;
    for (int i = 0; i < 9; ++i) {
        actions.push_back(action(R"({"type":"openURL","url":"https://example.org/page"})"));
    }
    // Nine actions, three more than the box shows at once, so it must scroll.
    ModalDialogView view(ProfileImportQuestion::question("/d/Work.fwprofile", actions));
    view.show();
    auto* box = view.findChild<QPlainTextEdit*>("dialogDetails");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->blockCount(), 9);
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->verticalScrollBar()->value(), 0) << "the list opens at its first line";

    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QImage image = view.grab().toImage();
    image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/import-question.png"));
    const QRect area(box->mapTo(&view, QPoint(0, 0)), box->size());
    EXPECT_TRUE(image.rect().contains(area));
    // A pixel 20 in from the box's right and 2 up from its bottom is white, so the box is drawn as
    // a card.
    EXPECT_EQ(image.pixelColor(area.right() - 20, area.bottom() - 2), QColor(Qt::white)) << "a white card";

    ModalDialogView few(ProfileImportQuestion::question("/d/Work.fwprofile", {actions.front()}));
    few.show();
    EXPECT_EQ(few.findChild<QPlainTextEdit*>("dialogDetails")->verticalScrollBar()->maximum(), 0);
    // A question without details builds no box at all.
    EXPECT_EQ(ModalDialogView(ProfileImportQuestion::question("/d/W.fwprofile", {}))
                  .findChild<QPlainTextEdit*>("dialogDetails"),
              nullptr);
}

TEST(ProfileImportQuestionTest, ALongLineIsListedByItsFirstCharactersAndHowManyFollow) {
    // A line of exactly shownCharacters characters, the longest that is listed unshortened.
    const std::string at(ModalDetails::shownCharacters, 'x');
    const struct {
        std::string line;
        QString listed;
    } cases[] = {
        {"", ""},
        {at, QString::fromStdString(at)},
        {at + "y", QString::fromStdString(at) + " … 1 more character"},
        {at + "日本", QString::fromStdString(at) + " … 2 more characters"},
        {std::string(ModalDetails::shownCharacters - 1, 'x') + "日本",
         QString::fromStdString(std::string(ModalDetails::shownCharacters - 1, 'x')) +
             "日 … 1 more character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ModalDetails::listed(c.line), c.listed);
    }
}

// However much a profile holds, the question comes at once, lists the beginning of each line and lets the
// whole be read before agreeing.
TEST(ProfileImportQuestionTest, AFiftyMegabyteCommandIsAskedAboutAtOnceAndCanBeReadInFull) {
    // "echo " and " done" add 10 characters, so the command is exactly length characters. Its
    // listed line, after the 14 of "Runs command: ", has 14 + length characters.
    const std::size_t length = 50'000'000;
    ShellAction huge;
    huge.command = "echo " + std::string(length - 10, 'a') + " done";
    ShellAction small;
    small.command = "make deploy";

    std::vector<ActionSpec> actions;
    actions.push_back(ActionSpec{std::move(huge)});
    actions.push_back(ActionSpec{small});

    // The processor time the program spends, not the time on the clock: other programs on a busy machine
    // share the clock, not the work. Copying 50 MB still slows when they share the memory bus, so the
    // faster of two showings counts, with room for a test run that keeps every core busy; a question laid
    // out as one line took minutes.
    const auto shownWithin = [&] {
        const std::clock_t start = std::clock();
        auto shown =
            std::make_unique<ModalDialogView>(ProfileImportQuestion::question("/d/Big.fwprofile", actions));
        shown->show();
        QCoreApplication::processEvents();
        return std::pair{std::move(shown), std::clock() - start};
    };
    auto [discarded, firstTime] = shownWithin();
    // The first dialog is destroyed before the second is built, so the two copies of the text are
    // not held at once.
    discarded.reset();
    auto [shown, secondTime] = shownWithin();
    // The faster of the two showings must take under two seconds of processor time.
    EXPECT_LT(std::min(firstTime, secondTime), 2 * CLOCKS_PER_SEC);
    ModalDialogView& view = *shown;

    auto* box = view.findChild<QPlainTextEdit*>("dialogDetails");
    ASSERT_NE(box, nullptr);
    const QString first = box->document()->firstBlock().text();
    EXPECT_TRUE(first.startsWith("Runs command: echo aaa")) << first.left(40).toStdString();
    // The shortened line names the rest: 14 + length - shownCharacters characters.
    EXPECT_TRUE(first.endsWith(
        QStringLiteral(" … %1 more characters").arg(14 + length - ModalDetails::shownCharacters)))
        << first.right(40).toStdString();
    EXPECT_EQ(box->document()->lastBlock().text(), "Runs command: make deploy");
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    view.grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/import-question-long.png"));

    auto* more = view.findChild<QPushButton*>("dialogShowFullText");
    ASSERT_NE(more, nullptr);
    more->click();
    auto* full = view.findChild<FullTextWindow*>();
    ASSERT_NE(full, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(full->isVisible());
    const QTextDocument& text = *full->findChild<QPlainTextEdit*>("fullText")->document();
    // The full text holds every character: 14 + length for the long line and 25 for "Runs command:
    // make deploy". characterCount adds one separator per block, hence blockCount.
    EXPECT_EQ(text.characterCount(), static_cast<int>(14 + length + 25) + text.blockCount());
    EXPECT_EQ(text.lastBlock().text(), "Runs command: make deploy");
    // Between entries is an empty block, and the block before it ends the long command.
    EXPECT_TRUE(text.lastBlock().previous().text().isEmpty()) << "a blank line between two";
    EXPECT_TRUE(text.lastBlock().previous().previous().text().endsWith("aaa done"));
    full->grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/import-question-full-text.png"));
    full->close();
}

// FullTextWindow::blocks cuts each line into pieces of at most blockLength characters on separate
// lines, and puts a blank line between entries.
TEST(ProfileImportQuestionTest, TheFullTextIsCutIntoShortBlocksNeverInsideACharacter) {
    const std::size_t n = FullTextWindow::blockLength;
    const auto as = [](std::size_t count) {
        return QString(static_cast<qsizetype>(count), QLatin1Char('a'));
    };
    const struct {
        const char* name;
        std::vector<std::string> lines;
        QString text;
    } cases[] = {
        {"one block", {std::string(n, 'a')}, as(n)},
        {"one more", {std::string(n + 1, 'a')}, as(n) + "\n" + "a"},
        {"a character across the cut moves whole to the next block",
         {std::string(n - 1, 'a') + "😀b"},
         as(n - 1) + "\n" + QStringLiteral("😀b")},
        {"two lines", {"ls", "pwd"}, "ls\n\npwd"},
        {"invalid bytes longer than a block are still cut",
         {std::string(n + 3, '\x80')},
         QString(static_cast<qsizetype>(n), QChar::ReplacementCharacter) + "\n" +
             QString(3, QChar::ReplacementCharacter)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FullTextWindow::blocks(c.lines), c.text);
    }
}

// A line that wraps shows whole in the box, however few entries the list has.
TEST(ProfileImportQuestionTest, TheBoxIsAsTallAsTheWrappedLinesUpToSix) {
    ShellAction command;
    // 150 characters wrap past two lines but need no shortening, so no full-text button appears.
    command.command = std::string(150, 'x');
    ModalDialogView one(ProfileImportQuestion::question("/d/W.fwprofile", {ActionSpec{command}}));
    one.show();
    auto* box = one.findChild<QPlainTextEdit*>("dialogDetails");
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "one wrapped entry, all of it in view";
    EXPECT_GT(box->height(), linesHeight(*box, 2));
    EXPECT_EQ(one.findChild<QPushButton*>("dialogShowFullText"), nullptr) << "nothing was shortened";

    // Two 400-character entries wrap past mostLines. The box stops at that height and scrolls the
    // rest.
    command.command = std::string(400, 'x');
    ModalDialogView tall(
        ProfileImportQuestion::question("/d/W.fwprofile", {ActionSpec{command}, ActionSpec{command}}));
    tall.show();
    box = tall.findChild<QPlainTextEdit*>("dialogDetails");
    EXPECT_EQ(box->height(), linesHeight(*box, ModalDetails::mostLines));
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace fw
