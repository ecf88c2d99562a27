#include "ui/ProfileImportQuestion.h"

#include "base/JsonText.h"
#include "ui/ModalDialogView.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>

namespace fw {
namespace {

ActionSpec action(const char* json) {
    return ActionSpec::fromJson(Json::parse(json), JsonPath()).value();
}

TEST(ProfileImportQuestionTest, EachActionReadsAsWhatItRunsOrOpensOnOneVisibleLine) {
    struct Case {
        const char* json;
        const char* line;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ProfileImportQuestion::describe(action(c.json)), c.line);
    }
}

TEST(ProfileImportQuestionTest, AProfileThatRunsNothingIsAskedAboutWithoutAList) {
    const ModalQuestion plain = ProfileImportQuestion::question("/d/My.Keys.fwprofile", {});
    EXPECT_EQ(plain.title, "Add profile “My.Keys”?");
    EXPECT_EQ(plain.message,
              "It will be added to your profiles, enabled, at the bottom of the priority list. "
              "Profiles you already have are detected and never added twice.");
    EXPECT_TRUE(plain.details.empty());

    const ModalQuestion listing =
        ProfileImportQuestion::question("/d/Work.fwprofile", {action(R"({"type":"shell","command":"ls"})")});
    EXPECT_THAT(listing.message, testing::EndsWith("\n\nIts bindings can run or open these:"));
    EXPECT_THAT(listing.details, testing::ElementsAre("Runs command: ls"));
}

// The dialog shows every listed line: six at once, the rest by scrolling.
TEST(ProfileImportQuestionTest, TheDialogListsTheLinesInABoxThatScrollsPastSix) {
    std::vector<ActionSpec> actions;
    for (int i = 0; i < 9; ++i) {
        actions.push_back(action(R"({"type":"openURL","url":"https://example.org/page"})"));
    }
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
    EXPECT_EQ(image.pixelColor(area.right() - 20, area.bottom() - 2), QColor(Qt::white)) << "a white card";

    ModalDialogView few(ProfileImportQuestion::question("/d/Work.fwprofile", {actions.front()}));
    few.show();
    EXPECT_EQ(few.findChild<QPlainTextEdit*>("dialogDetails")->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(ModalDialogView(ProfileImportQuestion::question("/d/W.fwprofile", {}))
                  .findChild<QPlainTextEdit*>("dialogDetails"),
              nullptr);
}

} // namespace
} // namespace fw
