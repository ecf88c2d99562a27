#include "ui/ModalDialog.h"

#include "app/icons/AppIconRenderer.h"
#include "support/LogMessages.h"
#include "support/QuietStdout.h"
#include "ui/ModalDialogView.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gmock/gmock.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

const ModalQuestion quitQuestion{
    "Quit Fernwright?", "You're about to fully quit.", {"Keep Running in the Tray", "Quit Fernwright"}};

class ModalDialogTest : public testing::Test {
protected:
    // Runs the dialog and, once it is up and active, does `act` to it. A dialog still up five seconds
    // later is hidden, which ends it without an answer, so a faulty test fails instead of hanging.
    ModalAnswer run(const ModalQuestion& question, std::function<void(ModalDialogView&)> act) {
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* view = dynamic_cast<ModalDialogView*>(QApplication::activeModalWidget());
            ASSERT_NE(view, nullptr);
            QTimer::singleShot(5000, view, &QWidget::hide);
            EXPECT_TRUE(QTest::qWaitForWindowActive(view));
            act(*view);
        });
        return ModalDialog::run(question, log);
    }
    static void key(ModalDialogView& view, Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, key);
    }
    // The question windows on screen.
    static std::vector<ModalDialogView*> standing() {
        std::vector<ModalDialogView*> views;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* view = dynamic_cast<ModalDialogView*>(window); view && view->isVisible()) {
                views.push_back(view);
            }
        }
        return views;
    }

    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(ModalDialogTest, ReturnPressesTheFirstButtonAndEscapeOnlyACancelOrQuitButton) {
    struct Case {
        std::vector<std::string> buttons;
        Qt::Key key;
        int answer;
        std::optional<int> cancel{};
        bool destructive = false;
    };
    const Case cases[] = {
        {{"Keep Running in the Tray", "Quit Fernwright"}, Qt::Key_Return, 0},
        {{"Keep Running in the Tray", "Quit Fernwright"}, Qt::Key_Enter, 0},
        // Neither label is exactly "Cancel" or "Quit": Escape presses nothing, and the window stays.
        {{"Keep Running in the Tray", "Quit Fernwright"}, Qt::Key_Escape, ModalDialog::dismissed},
        {{"Save", "Cancel"}, Qt::Key_Escape, 1},
        {{"Stay", "Later", "Quit"}, Qt::Key_Escape, 2},
        {{"Save", "cancel"}, Qt::Key_Escape, ModalDialog::dismissed},
        // The first button is Return's, even when it reads "Cancel".
        {{"Cancel", "Delete"}, Qt::Key_Return, 0},
        {{"Cancel", "Delete"}, Qt::Key_Escape, ModalDialog::dismissed},
        // A question may name the button that cancels: an alert's lone "OK" is Return's and Escape's.
        {{"OK"}, Qt::Key_Escape, 0, 0},
        {{"OK"}, Qt::Key_Return, 0, 0},
        {{"OK"}, Qt::Key_Escape, ModalDialog::dismissed},
        {{"Keep", "Cancel"}, Qt::Key_Escape, 0, 0},
        // Where the first button destroys, Return and Enter cancel as Escape does; with no button to
        // cancel, they press nothing.
        {{"Delete", "Cancel"}, Qt::Key_Return, 1, {}, true},
        {{"Delete", "Cancel"}, Qt::Key_Enter, 1, {}, true},
        {{"Delete", "Cancel"}, Qt::Key_Escape, 1, {}, true},
        {{"Delete", "Later"}, Qt::Key_Return, ModalDialog::dismissed, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.buttons) + " key " + std::to_string(c.key) +
                     (c.destructive ? " destructive" : ""));
        bool stillUp = false;
        const ModalQuestion question{.title = "Title",
                                     .message = "Message",
                                     .buttons = c.buttons,
                                     .cancel = c.cancel,
                                     .destructive = c.destructive};
        const ModalAnswer answer = run(question, [&](ModalDialogView& view) {
            key(view, c.key);
            // An answer leaves the window up; only a key that answers nothing leaves it unanswered.
            stillUp = view.isVisible() && view.answer().index == ModalDialog::dismissed;
            if (stillUp) {
                view.hide(); // ends the loop from elsewhere
            }
        });
        EXPECT_EQ(answer.index, c.answer);
        EXPECT_EQ(stillUp, c.answer == ModalDialog::dismissed);
        EXPECT_EQ(answer.text, "");
    }
}

TEST_F(ModalDialogTest, AClickAnswersWithItsButtonsIndex) {
    const ModalAnswer answer = run(quitQuestion, [](ModalDialogView& view) {
        QTest::mouseClick(view.findChild<QPushButton*>("dialogButton1"), Qt::LeftButton);
    });
    EXPECT_EQ(answer, (ModalAnswer{1, ""}));
}

TEST_F(ModalDialogTest, ADestructiveQuestionFillsAndFocusesTheSafeButtonSoOnlyAClickDestroys) {
    const ModalQuestion deletion{.title = "Delete profile?",
                                 .message = "Gone for good.",
                                 .buttons = {"Delete", "Cancel"},
                                 .destructive = true};
    const auto button = [](ModalDialogView& view, int index) {
        return view.findChild<ThemedButton*>(QStringLiteral("dialogButton%1").arg(index));
    };
    bool safeFilled = false;
    bool destroyerFilled = true;
    const ModalAnswer spaced = run(deletion, [&](ModalDialogView& view) {
        safeFilled = button(view, 1)->prominent();
        destroyerFilled = button(view, 0)->prominent();
        // Space presses the button with the focus.
        key(view, Qt::Key_Space);
    });
    EXPECT_TRUE(safeFilled);
    EXPECT_FALSE(destroyerFilled);
    EXPECT_EQ(spaced.index, 1);

    const ModalAnswer clicked =
        run(deletion, [&](ModalDialogView& view) { QTest::mouseClick(button(view, 0), Qt::LeftButton); });
    EXPECT_EQ(clicked.index, 0);
}

TEST_F(ModalDialogTest, AClosedWindowAnswersAsEscapeWouldAndNeverAsTheFirstButton) {
    const std::pair<std::vector<std::string>, int> cases[] = {
        {quitQuestion.buttons, ModalDialog::dismissed},
        {{"Enable Default Profile", "Disable Default Profile"}, ModalDialog::dismissed},
        {{"Add Profile", "Cancel"}, 1},
    };
    for (const auto& [buttons, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(buttons));
        const ModalAnswer answer =
            run({"Title", "Message", buttons}, [](ModalDialogView& view) { view.close(); });
        EXPECT_EQ(answer.index, expected);
    }
    EXPECT_THAT(logMessages(log), testing::Contains(StartsWith("[modal] ⚑ willClose vis=true key=true")));
}

// Some window managers draw a minimise button the dialog does not ask for. A question minimised out of
// sight would be gone unanswered, or keep every other window of the program waiting.
TEST_F(ModalDialogTest, MinimisingIsNoAnswerAndTheQuestionComesBack) {
    bool cameBack = false;
    const ModalAnswer answer = run(quitQuestion, [&cameBack](ModalDialogView& view) {
        view.setWindowState(Qt::WindowMinimized);
        cameBack = QTest::qWaitFor([&view] { return !view.isMinimized() && view.isActiveWindow(); });
        QTest::mouseClick(view.findChild<QPushButton*>("dialogButton1"), Qt::LeftButton);
    });
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(answer.index, 1);
    EXPECT_THAT(logMessages(log), testing::Contains(StartsWith("[modal] ⚑ didMiniaturize")));
}

TEST_F(ModalDialogTest, ANoticeGoesWithItsOkWhicheverWayItIsDismissed) {
    const std::pair<const char*, std::function<void(ModalDialogView&)>> ways[] = {
        {"Return", [](ModalDialogView& view) { key(view, Qt::Key_Return); }},
        {"Escape", [](ModalDialogView& view) { key(view, Qt::Key_Escape); }},
        {"Space", [](ModalDialogView& view) { key(view, Qt::Key_Space); }},
        {"closed", [](ModalDialogView& view) { view.close(); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        EXPECT_EQ(run(ModalQuestion::notice("Import failed", "Not a profile."), act).index, 0);
    }
}

// A notice may name a folder or a file the person then has to find: its message is copied from the
// dialog, by mouse and with the keyboard, and the keys that answer it still do.
TEST_F(ModalDialogTest, TheMessageCanBeSelectedAndCopiedAndReturnStillAnswers) {
    const std::string folder = "/home/someone/.config/fernwright";
    const ModalQuestion notice = ModalQuestion::notice(
        "Could not open the config folder", "Everything lives in " + folder + "; open it in a file manager.");
    QString dragged;
    QString copied;
    std::string focusedFirst;
    const ModalAnswer answer = run(notice, [&](ModalDialogView& view) {
        if (const QWidget* focused = QApplication::focusWidget()) {
            focusedFirst = focused->objectName().toStdString();
        }
        auto* message = view.findChild<QLabel*>("dialogMessage");
        ASSERT_NE(message, nullptr);
        const int middle = message->fontMetrics().height() / 2;
        QTest::mousePress(message, Qt::LeftButton, {}, QPoint(1, middle));
        QTest::mouseMove(message, QPoint(message->width() / 2, middle));
        QTest::mouseRelease(message, Qt::LeftButton, {}, QPoint(message->width() / 2, middle));
        dragged = message->selectedText();
        QTest::keyClick(message, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(message, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        key(view, Qt::Key_Return);
    });
    EXPECT_EQ(focusedFirst, "dialogButton0") << "the focus starts on the button, as before";
    EXPECT_TRUE(QString::fromStdString(notice.message).startsWith(dragged));
    EXPECT_GT(dragged.size(), 4);
    EXPECT_EQ(copied.toStdString(), notice.message);
    EXPECT_EQ(answer.index, 0);
}

TEST_F(ModalDialogTest, ALoopEndedByTheProgramQuittingIsNoAnswer) {
    // Quitting ends every running loop with its own code, here 0: the first button's index.
    const ModalAnswer answer = run(quitQuestion, [](ModalDialogView&) { QCoreApplication::exit(0); });
    EXPECT_EQ(answer.index, ModalDialog::dismissed);
    EXPECT_EQ(logMessages(log).back(), "[modal] done 'Quit Fernwright?' → restored policy=1");
    // After exit() no loop runs until the application's own loop has run and ended.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// What nobody waits for stands aside: the call returns with the question up and nothing else held, the
// answer comes back once, and the program's end takes the question down unanswered.
TEST_F(ModalDialogTest, AnOfferedQuestionAnswersLaterAndTheProgramsEndTakesItDownUnanswered) {
    const auto standing = []() -> ModalDialogView* {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* view = dynamic_cast<ModalDialogView*>(window); view && view->isVisible()) {
                return view;
            }
        }
        return nullptr;
    };
    std::vector<int> answers;
    const auto record = [&answers](const ModalAnswer& answer) { answers.push_back(answer.index); };
    ModalDialog::offer(quitQuestion, log, record);
    ModalDialogView* view = standing();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(answers.empty());
    auto* quit = view->findChild<QPushButton*>(QStringLiteral("dialogButton1"));
    ASSERT_NE(quit, nullptr);
    quit->click();
    quit->click();
    EXPECT_THAT(answers, ElementsAre(1));
    EXPECT_EQ(standing(), nullptr);
    EXPECT_EQ(logMessages(log).back(), "[modal] answered 'Quit Fernwright?' code=1");

    ModalDialog::offer(quitQuestion, log, record);
    ASSERT_NE(standing(), nullptr);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(standing(), nullptr);
    EXPECT_THAT(answers, ElementsAre(1));
}

// Two callers with the same news (an automatic update check's and the person's own) show one window.
TEST_F(ModalDialogTest, AQuestionOfferedAgainWhileItStandsIsBroughtForwardNotShownTwice) {
    std::vector<std::string> answers;
    const auto record = [&answers](std::string who) {
        return [&answers, who](const ModalAnswer& answer) {
            answers.push_back(who + " " + std::to_string(answer.index));
        };
    };
    ModalDialog::offer(quitQuestion, log, record("first"));
    ASSERT_EQ(standing().size(), 1u);
    ModalDialogView* first = standing()[0];
    ModalDialog::offer(quitQuestion, log, record("second"));
    ASSERT_EQ(standing().size(), 1u);
    EXPECT_EQ(standing()[0], first);
    EXPECT_EQ(logMessages(log).back(), "[modal] offer 'Quit Fernwright?' stands already: brought forward");

    first->choose(1);
    EXPECT_THAT(answers, ElementsAre("first 1"));
    EXPECT_TRUE(standing().empty());
    ModalDialog::offer(quitQuestion, log, record("third"));
    ASSERT_EQ(standing().size(), 1u);
    EXPECT_NE(standing()[0], first);
    standing()[0]->choose(0);
    EXPECT_THAT(answers, ElementsAre("first 1", "third 0"));
}

// News gone stale (a newer release found since it was offered) is taken down, and nobody hears an answer.
TEST_F(ModalDialogTest, AWithdrawnOfferGoesUnanswered) {
    std::vector<int> answers;
    ModalDialog::offer(quitQuestion, log,
                       [&answers](const ModalAnswer& answer) { answers.push_back(answer.index); });
    ModalDialog::withdraw("Another question", log);
    ASSERT_EQ(standing().size(), 1u) << "only the offer of that title goes";

    ModalDialog::withdraw(quitQuestion.title, log);
    EXPECT_TRUE(standing().empty());
    EXPECT_EQ(logMessages(log).back(), "[modal] offer 'Quit Fernwright?' withdrawn");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answers.empty());
    ModalDialog::offer(quitQuestion, log,
                       [&answers](const ModalAnswer& answer) { answers.push_back(answer.index); });
    ASSERT_EQ(standing().size(), 1u) << "offered afresh";
    standing()[0]->choose(0);
    EXPECT_THAT(answers, ElementsAre(0));
}

TEST_F(ModalDialogTest, TheFieldHasTheFocusAndItsTextComesBackWithAnyButton) {
    for (const bool singleLine : {false, true}) {
        SCOPED_TRACE(singleLine ? "one line" : "a box");
        const ModalQuestion question{
            "Name", "What should it be called?", {"Rename", "Cancel"}, true, {}, "name", singleLine};
        for (const auto& [key, index] : {std::pair{Qt::Key_Return, 0}, std::pair{Qt::Key_Escape, 1}}) {
            const ModalAnswer answer = run(question, [key = key](ModalDialogView& view) {
                auto* field = view.findChild<QWidget*>("dialogField");
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_EQ(field->property("placeholderText").toString(), "name");
                QTest::keyClicks(field, "Mail 2");
                QTest::keyClick(field, key);
            });
            EXPECT_EQ(answer, (ModalAnswer{index, "Mail 2"}));
        }
    }
}

TEST_F(ModalDialogTest, AFieldForAShortNameIsOneLineOf220By24) {
    ModalDialogView view({"Name", "Message", {"OK"}, true, {}, "", true});
    view.show();
    auto* field = view.findChild<QLineEdit*>("dialogField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->size(), QSize(220, 24));
}

TEST_F(ModalDialogTest, TheFieldShowsThreeLinesAndScrollsBeyond) {
    ModalDialogView view({"Name", "Message", {"OK"}, true});
    view.show();
    auto* field = view.findChild<QPlainTextEdit*>("dialogField");
    EXPECT_EQ(field->width(), ModalDialogView::fieldWidth);
    const int height = field->height();
    field->setPlainText("one\ntwo\nthree");
    QApplication::processEvents();
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "three lines fit";
    field->setPlainText("one\ntwo\nthree\nfour\nfive");
    QApplication::processEvents();
    EXPECT_GT(field->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(field->height(), height) << "the space of three lines, always";
}

TEST_F(ModalDialogTest, LogsEveryStepWithThePolicyItFoundAndLeft) {
    run(quitQuestion, [](ModalDialogView& view) { key(view, Qt::Key_Return); });
    const auto lines = logMessages(log);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "[modal] run 'Quit Fernwright?' input=false prevPolicy=1");
    EXPECT_THAT(lines[1],
                testing::MatchesRegex(R"(\[modal\] shown key=(true|false) vis=true frame=\{\{-?[0-9]+, )"
                                      R"(-?[0-9]+\}, \{[0-9]+, [0-9]+\}\} appActive=(true|false))"));
    // The answer leaves the window up and active until the dialog has stopped watching it.
    EXPECT_EQ(lines[lines.size() - 2], "[modal] runModal RETURNED code=0 key=true vis=true");
    EXPECT_EQ(lines.back(), "[modal] done 'Quit Fernwright?' → restored policy=1");
    // What the probe saw while the dialog was up: at least the window becoming active.
    const std::vector<std::string> probe(lines.begin() + 2, lines.end() - 2);
    EXPECT_THAT(probe, testing::Contains(testing::MatchesRegex(
                           R"(\[modal\] ⚑ didBecomeKey vis=true key=true appActive=(true|false) policy=0)")));
    EXPECT_THAT(probe, testing::Not(testing::Contains(HasSubstr("didResignKey"))));
}

TEST_F(ModalDialogTest, AnOrdinaryWindowAlreadyUpKeepsTheProgramRegular) {
    QWidget editor;
    editor.setWindowTitle("Editor");
    editor.show();
    run({"Title", "Message", {"OK"}, true}, [](ModalDialogView& view) { key(view, Qt::Key_Return); });
    const auto lines = logMessages(log);
    EXPECT_EQ(lines.front(), "[modal] run 'Title' input=true prevPolicy=0");
    EXPECT_EQ(lines.back(), "[modal] done 'Title' → restored policy=0");
}

// On Wayland nothing else keeps a program's windows together: a question not tied to the window the person
// is in went behind that window at the first click there.
TEST_F(ModalDialogTest, TheQuestionBelongsToTheWindowThePersonIsIn) {
    QWidget editor;
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QWindow* parent = nullptr;
    run({"Title", "Message", {"OK"}}, [&](ModalDialogView& view) {
        parent = view.windowHandle()->transientParent();
        key(view, Qt::Key_Return);
    });
    EXPECT_EQ(parent, editor.windowHandle());
}

// Quitting from the settings window with unsaved edits asks about the editor: the question stood in the
// middle of the screen, tied to the settings window, which the desktop then brought forward with it.
TEST_F(ModalDialogTest, AQuestionAboutAWindowStandsOverThatWindowAndBelongsToIt) {
    QWidget editor;
    editor.setGeometry(40, 60, 700, 500);
    editor.show();
    QWidget settings;
    settings.setGeometry(900, 300, 480, 500);
    settings.show();
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    QWindow* parent = nullptr;
    QRect place;
    run({.title = "Unsaved changes", .message = "Save?", .buttons = {"OK"}, .about = &editor},
        [&](ModalDialogView& view) {
            parent = view.windowHandle()->transientParent();
            place = view.frameGeometry();
            key(view, Qt::Key_Return);
        });
    EXPECT_EQ(parent, editor.windowHandle());
    EXPECT_LE((place.center() - editor.frameGeometry().center()).manhattanLength(), 8)
        << "its middle, give or take what its size settles to once shown";

    // A window no longer shown is no place to stand: the question goes back to the screen's middle.
    editor.hide();
    run({.title = "Unsaved changes", .message = "Save?", .buttons = {"OK"}, .about = &editor},
        [&](ModalDialogView& view) {
            place = view.frameGeometry();
            key(view, Qt::Key_Return);
        });
    EXPECT_LE(
        (place.center() - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(),
        8);
}

TEST_F(ModalDialogTest, IsAtLeastMinimumWidthAtMostMaximumAndAsTallAsItsMessage) {
    std::string longMessage;
    for (int word = 0; word < 200; ++word) {
        longMessage += "words ";
    }
    const ModalDialogView small({"T", "Short.", {"OK"}});
    ModalDialogView tall({"T", "Short.\n" + longMessage, {"OK"}});
    tall.show();
    const ModalDialogView wide({"T", "Short.", {std::string(60, 'W'), std::string(60, 'M'), "Cancel"}});
    EXPECT_EQ(small.width(), ModalDialogView::minimumWidth);
    EXPECT_EQ(tall.width(), ModalDialogView::minimumWidth);
    EXPECT_GT(tall.height(), small.height() + 100);
    EXPECT_EQ(wide.width(), ModalDialogView::maximumWidth);
    // The message wraps inside the text column and is shown whole.
    const auto* message = tall.findChild<QLabel*>("dialogMessage");
    EXPECT_EQ(message->width(), ModalDialogView::textColumnWidth);
    EXPECT_GE(message->height(), message->heightForWidth(ModalDialogView::textColumnWidth));
    EXPECT_EQ(small.windowTitle(), "Fernwright");
    // A dialog to the window manager, with no close, minimise or maximise control asked for.
    EXPECT_EQ(small.windowType(), Qt::Dialog);
    for (const Qt::WindowType control :
         {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        EXPECT_FALSE(small.windowFlags().testFlag(control)) << control;
    }
}

TEST_F(ModalDialogTest, TitleMessageAndLabelsAreShownAsPlainText) {
    const ModalDialogView view({"<b>Bold</b>", "a < b", {"<i>OK</i>"}});
    EXPECT_EQ(view.findChild<QLabel*>("dialogTitle")->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.findChild<QLabel*>("dialogMessage")->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.findChild<QPushButton*>("dialogButton0")->text(), "<i>OK</i>");
    const ModalDialogView ampersand({"Title", "Message", {"Keep", "Save & &Delete"}});
    EXPECT_TRUE(ampersand.findChild<QPushButton*>("dialogButton1")->shortcut().isEmpty())
        << "no Alt shortcut from the label";
}

TEST_F(ModalDialogTest, DrawsTheLightLookWhateverTheDesktopsLook) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QPalette desktop = QApplication::palette();
    const QIcon icon = QApplication::windowIcon();
    QApplication::setWindowIcon(QPixmap::fromImage(AppIconRenderer::render(128, false)));
    const ModalQuestion question{
        "Quit Fernwright?",
        "You're about to fully quit Fernwright, so none of your triggers will fire "
        "anymore. If you'd like, I can keep running quietly in the background instead.",
        {"Keep Running in the Tray", "Quit Fernwright"},
        true};
    QImage shots[2];
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark desktop" : "light desktop");
        QApplication::setPalette(Theme::palette(look));
        ModalDialogView view(question);
        view.show();
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        shots[static_cast<int>(look)] = image;
        image.save(
            QStringLiteral(FW_UI_SNAPSHOTS_DIR "/dialog-%1.png").arg(look == Look::dark ? "dark" : "light"));
        EXPECT_EQ(image.width(), ModalDialogView::minimumWidth);
        EXPECT_EQ(image.pixel(4, 4), Theme::canvas().rgb()) << "the light background";
        // The first button is filled with the accent; the field is a white card.
        const auto* first = view.findChild<QPushButton*>("dialogButton0");
        EXPECT_EQ(image.pixel(first->mapTo(&view, QPoint(4, first->height() / 2))), Theme::sky().rgb());
        const auto* field = view.findChild<QPlainTextEdit*>("dialogField");
        EXPECT_EQ(image.pixel(field->mapTo(&view, QPoint(field->width() - 4, field->height() - 4))),
                  QColor(Qt::white).rgb());
        // The icon is drawn, and the title in ink.
        const auto* iconLabel = view.findChild<QLabel*>("dialogIcon");
        EXPECT_NE(image.pixel(iconLabel->mapTo(&view, QPoint(26, 26))), Theme::canvas().rgb());
        const auto* title = view.findChild<QLabel*>("dialogTitle");
        int ink = 0;
        for (int y = 0; y < title->height(); ++y) {
            for (int x = 0; x < title->width(); ++x) {
                ink += image.pixel(title->mapTo(&view, QPoint(x, y))) == Theme::ink().rgb() ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 30);
    }
    EXPECT_EQ(shots[0], shots[1]);
    QApplication::setPalette(desktop);
    QApplication::setWindowIcon(icon);
}

} // namespace
} // namespace fw
