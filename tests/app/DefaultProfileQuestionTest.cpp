/*
 * Tests the one-time question about turning on the built-in "default" profile. The fixture wires
 * the question to fakes that share one journal, to a manual main queue and to the profile library.
 * Each test sets a canned dialog answer, calls maybeAsk and drains the queue, because maybeAsk
 * only schedules the question and nothing is shown until drain() runs. Results are read from the
 * dialogs asked, the answered flag in the user defaults, the engine and editor calls in the
 * journal, and the onboarding lines in the library's activity.
 */
#include "app/DefaultProfileQuestion.h"

#include "app/FakeEditorLink.h"
#include "app/FakeEngine.h"
#include "base/ManualExecutor.h"
#include "platform/fake/FakeUserDefaults.h"
#include "profiles/ProfileLibrary.h"
#include "ui/FakeDialogs.h"
#include "ui/ModalDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DefaultProfileQuestionTest : public testing::Test {
protected:
    DefaultProfileQuestionTest() {
        library.store.bootstrap(); // makes the built-in profile "default", enabled
        // Starts every test with an empty journal, so calls() only covers what the test itself
        // sets off.
        journal.clear();
    }

    // What was asked of the engine and the editor.
    std::vector<std::string> calls() const {
        // Keeps only the engine and editor entries; dialog and defaults entries in the same
        // journal are dropped.
        std::vector<std::string> out;
        for (const std::string& entry : journal.entries()) {
            if (entry.starts_with("engine.") || entry.starts_with("editor.")) {
                out.push_back(entry);
            }
        }
        return out;
    }
    std::vector<std::string> answers() const {
        // Keeps the "[onboarding]" lines, which is where the question logs its outcome in the
        // library's event log.
        std::vector<std::string> out;
        for (const std::string& line : library.activity()) {
            if (line.starts_with("[onboarding]")) {
                out.push_back(line);
            }
        }
        return out;
    }

    // Members are built in declaration order, so journal exists before the fakes that hold a
    // reference to it, and question comes last because it takes references to all the others.
    ProfileLibrary library;
    FakeJournal journal;
    FakeUserDefaults defaults{journal};
    ManualExecutor mainQueue;
    FakeDialogs dialogs{journal};
    FakeEngine engine{journal};
    FakeEditorLink editor{journal};
    DefaultProfileQuestion question{
        {defaults, library.store, mainQueue, dialogs, engine, editor, library.eventLog}};
};

TEST_F(DefaultProfileQuestionTest, AsksOnTheNextTurnOnceAndKeepsTheAnswerInTheLibrary) {
    question.maybeAsk();
    EXPECT_THAT(dialogs.asked, IsEmpty()) << "not before the tour's last step is down";
    // The fake gives this answer to the next question it is asked; index 1 is the second button,
    // "Disable Default Profile", as the button check below confirms.
    dialogs.answerNext({.index = 1});
    mainQueue.drain();

    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "Enable the default profile?");
    EXPECT_EQ(dialogs.asked[0].buttons,
              (std::vector<std::string>{"Enable Default Profile", "Disable Default Profile"}));
    EXPECT_FALSE(library.store.info("default")->enabled);
    EXPECT_EQ(defaults.stored(DefaultProfileQuestion::answeredKey), DefaultsValue(true));
    EXPECT_THAT(answers(), ElementsAre("[onboarding] default profile prompt answered: enable=false"));
    // With no editor state, the change reaches the engine directly; a stopped engine gets
    // loadProfile and no start.
    EXPECT_THAT(calls(), ElementsAre("engine.loadProfile")) << "a stopped engine only loads";

    question.maybeAsk();
    mainQueue.drain();
    EXPECT_EQ(dialogs.asked.size(), 1u) << "never asked again";
}

TEST_F(DefaultProfileQuestionTest, TheFirstButtonEnablesAndAnOpenEditorRefreshesItsList) {
    // The profile starts disabled, so enable=true is a visible change; the editor's state makes it
    // the one told of the change, through afterManagerMutation, instead of the engine.
    library.store.setEnabled(false, "default");
    editor.withState = true;
    dialogs.answerNext({.index = 0});
    question.maybeAsk();
    mainQueue.drain();
    EXPECT_TRUE(library.store.info("default")->enabled);
    EXPECT_THAT(calls(), ElementsAre("editor.afterManagerMutation")) << "the editor reloads the engine";
    EXPECT_THAT(answers(), ElementsAre("[onboarding] default profile prompt answered: enable=true"));
}

TEST_F(DefaultProfileQuestionTest, ClosedWithoutAButtonItChangesNothingAndAsksAgainLater) {
    // The window manager's close control, or the program quitting while the question is up.
    dialogs.answerNext({.index = ModalDialog::dismissed});
    question.maybeAsk();
    mainQueue.drain();
    EXPECT_TRUE(library.store.info("default")->enabled);
    EXPECT_EQ(defaults.stored(DefaultProfileQuestion::answeredKey), std::nullopt);
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_THAT(answers(), ElementsAre("[onboarding] default profile prompt closed without an answer"));

    dialogs.answerNext({.index = 1});
    question.maybeAsk();
    mainQueue.drain();
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_FALSE(library.store.info("default")->enabled);
}

TEST_F(DefaultProfileQuestionTest, WithoutTheProfileOrOnceAnsweredMeanwhileNothingIsAskedOrStored) {
    // Once renamed away there is no "default" profile to ask about; nothing is stored, so the
    // question stays open for a later run.
    library.store.rename("default", "Mine");
    question.maybeAsk();
    mainQueue.drain();
    EXPECT_THAT(dialogs.asked, IsEmpty());
    EXPECT_EQ(defaults.stored(DefaultProfileQuestion::answeredKey), std::nullopt);

    library.store.rename("mine", "default");
    question.maybeAsk();
    // The key is set after maybeAsk has scheduled its step but before drain(), so the deferred
    // step checks the flag again and stays silent.
    defaults.preset(DefaultProfileQuestion::answeredKey, true); // answered by another way in between
    mainQueue.drain();
    EXPECT_THAT(dialogs.asked, IsEmpty());
}

} // namespace
} // namespace fw
