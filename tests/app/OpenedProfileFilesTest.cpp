/*
 * Tests how files and URLs handed to the program are handled: each file URL is read as an exported
 * profile and asked about through the dialogs fake before it is imported into a real library in a
 * temporary folder. After an import, the engine and editor fakes are told in a fixed order. The
 * fixture exports "work" from a second library to Work.fwprofile, bootstraps both stores, starts
 * the engine and then clears the journal, so each test sees only what opening did. Answers queued
 * with answerNext press a button by its index; an empty ModalAnswer stands for a dismissed
 * question.
 */
#include "app/OpenedProfileFiles.h"

#include "app/FakeEditorLink.h"
#include "app/FakeEngine.h"
#include "profiles/ProfileInterchange.h"
#include "profiles/ProfileLibrary.h"
#include "ui/FakeDialogs.h"

#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Of the three bindings, only the shell command and the URL show in the question's details, so
// maximize is not listed; the URL binding is listed even though it is disabled.
const std::string workProfile = R"({
  "name": "Work",
  "bindings": [
    {"trigger": {"type": "keyPress", "keyCode": 1}, "action": {"type": "shell", "command": "make deploy"}},
    {"trigger": {"type": "keyPress", "keyCode": 2}, "action": {"type": "maximize"}},
    {"trigger": {"type": "keyPress", "keyCode": 3}, "action": {"type": "openURL", "url": "https://example.org"},
     "enabled": false}
  ]
})";

// Index 0 is "Add Profile" and 1 is "Cancel", the question's buttons in order.
ModalAnswer press(int index) {
    return {.index = index};
}

// Files handed to the program, asked about through the dialogs fake and imported into a real library
// in a temporary folder; the exchange files come from a second library.
class OpenedProfileFilesTest : public testing::Test {
protected:
    // The profile must be put and the source bootstrapped before the export; a failed export fails
    // the test from the constructor.
    OpenedProfileFilesTest() {
        source.put("work", workProfile);
        source.store.bootstrap();
        EXPECT_TRUE(ProfileInterchange::exportProfile("work", exported, source.store));
        library.store.bootstrap();
        engine.start();
        // Clearing after engine.start keeps that start out of every test's journal.
        journal.clear();
    }

    // Builds the file URL through QUrl, so the path is encoded as a URL and not spliced in raw.
    static std::string url(const fs::path& file) {
        return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
    }
    // The lines this part of the program writes; the library's own import lines left out.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const std::string& line : library.activity()) {
            // Only the "[url]" and "Imported profile" lines are kept, dropping the library's other
            // import lines.
            if (line.starts_with("[url]") || line.starts_with("Imported profile")) {
                out.push_back(line);
            }
        }
        return out;
    }

    ProfileLibrary source;
    ProfileLibrary library;
    fs::path exported = source.folder / "Work.fwprofile";
    FakeJournal journal;
    FakeDialogs dialogs{journal};
    FakeEngine engine{journal};
    FakeEditorLink editor{journal};
    // Declared last: members are built in declaration order, so everything this object is handed
    // already exists.
    OpenedProfileFiles opened{{library.eventLog, dialogs, library.store, engine, editor}};
};

TEST_F(OpenedProfileFilesTest, AnAcceptedFileIsAddedAfterAQuestionListingWhatItRunsOrOpens) {
    editor.withState = true;
    dialogs.answerNext(press(0));
    opened.open({url(exported)});

    ASSERT_EQ(dialogs.asked.size(), 1u);
    const ModalQuestion& question = dialogs.asked[0];
    EXPECT_EQ(question.title, "Add profile “Work”?");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Add Profile", "Cancel"}));
    EXPECT_THAT(question.details, ElementsAre("Runs command: make deploy", "Opens URL: https://example.org"));
    EXPECT_THAT(library.ids(), ElementsAre("default", "work"));
    EXPECT_TRUE(library.store.info("work")->enabled);
    // With a running engine and an editor that has state, an import stops the engine, loads,
    // restarts it, then shows the editor and selects the new profile.
    EXPECT_THAT(journal.entries(), ElementsAre("dialog.ask Add profile “Work”?", "engine.stop",
                                               "engine.loadProfile", "engine.start", "editor.show",
                                               "editor.afterManagerMutation", "editor.manage work"));
    EXPECT_THAT(lines(),
                ElementsAre("[url] application(open:) got 1 url(s): [\"file\"]",
                            "[url] handling scheme=file host=nil", "Imported profile 'Work' (work)"));
}

TEST_F(OpenedProfileFilesTest, ARefusedOrDismissedQuestionAddsNothingAndShowsNothingFurther) {
    // Covers the Cancel button and a dismissal in turn; the journal is cleared each time, while
    // lines() gathers both passes' URL lines and no import line.
    for (const auto& answer : {press(1), ModalAnswer{}}) {
        SCOPED_TRACE(answer.index);
        journal.clear();
        dialogs.answerNext(answer);
        opened.open({url(exported)});
        EXPECT_THAT(journal.entries(), ElementsAre("dialog.ask Add profile “Work”?"));
        EXPECT_THAT(library.ids(), ElementsAre("default"));
    }
    EXPECT_THAT(lines(), ElementsAre("[url] application(open:) got 1 url(s): [\"file\"]",
                                     "[url] handling scheme=file host=nil",
                                     "[url] application(open:) got 1 url(s): [\"file\"]",
                                     "[url] handling scheme=file host=nil"));
}

TEST_F(OpenedProfileFilesTest, ADuplicateShowsTheProfileThereInTheManagerBeforeItsNotice) {
    dialogs.answerNext(press(0));
    // Imported directly rather than through a URL, so this first import adds no "[url]" lines.
    opened.confirmAndImportProfile(exported);
    editor.withState = true;
    journal.clear();
    // The same file again, under another name and in capitals: its content decides.
    const fs::path again = source.folder / "Copy.FWPROFILE";
    fs::copy_file(exported, again);
    opened.open({url(again)});

    // Two questions in all: the first add question and the notice, with no second add question for
    // the copy.
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].title, "Already added");
    EXPECT_EQ(dialogs.asked[1].message,
              "This profile's content is identical to “Work”, which you already have. Nothing was imported.");
    // The manager shows the existing profile before the notice is asked.
    EXPECT_THAT(journal.entries(), ElementsAre("editor.show", "editor.afterManagerMutation",
                                               "editor.manage work", "dialog.ask Already added"));
    EXPECT_THAT(library.ids(), ElementsAre("default", "work"));
}

TEST_F(OpenedProfileFilesTest, AnUnreadableFileIsReportedAndTheEditorStaysClosed) {
    const fs::path broken = library.folder.put("Broken.fwprofile", "not an archive");
    opened.confirmAndImportProfile(broken);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Import failed");
    // The message is the path, a hint, and the underlying unpack error, separated by blank lines.
    EXPECT_EQ(dialogs.asked[0].message,
              broken.string() +
                  "\n\nThe file could not be unpacked. Is it a real fwprofile file?\n\nCannot unpack " +
                  broken.string() + ": Unrecognized archive format.");
    // Only the failure is shown: the engine and the editor are not touched.
    EXPECT_THAT(journal.entries(), ElementsAre("dialog.ask Import failed"));
}

TEST_F(OpenedProfileFilesTest, SeveralItemsAreLoggedAndEachProfileFileAskedAboutInTurn) {
    const fs::path second = source.folder / "Second.fwprofile";
    fs::copy_file(exported, second);
    // A single answer is enough: the second file matches the first one's content and only gets the
    // "Already added" notice.
    dialogs.answerNext(press(0));
    opened.open(
        {url(exported), "https://example.org/Remote.fwprofile", "mailto:someone@example.org", url(second)});

    // The web link is no file here: it is only logged. The second file has the first one's content.
    EXPECT_THAT(journal.entries("dialog.ask"),
                ElementsAre("dialog.ask Add profile “Work”?", "dialog.ask Already added"));
    // Each item is logged with its scheme and host; file and mailto URLs have no host, so "nil" is
    // shown.
    EXPECT_THAT(lines(),
                ElementsAre("[url] application(open:) got 4 url(s): [\"file\", \"https\", "
                            "\"mailto\", \"file\"]",
                            "[url] handling scheme=file host=nil", "Imported profile 'Work' (work)",
                            "[url] handling scheme=https host=example.org",
                            "[url] handling scheme=mailto host=nil", "[url] handling scheme=file host=nil"));
}

TEST_F(OpenedProfileFilesTest, AStoppedEngineIsOnlyReloadedAndAnEditorWithoutStateIsOnlyShown) {
    // The stopped engine is only given the profile, with no stop or start; the editor, left
    // without state, is only shown.
    engine.stop();
    journal.clear();
    dialogs.answerNext(press(0));
    opened.confirmAndImportProfile(exported);
    EXPECT_THAT(journal.entries(),
                ElementsAre("dialog.ask Add profile “Work”?", "engine.loadProfile", "editor.show"));
}

} // namespace
} // namespace fw
