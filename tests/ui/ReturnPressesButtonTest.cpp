#include "ui/ReturnPressesButton.h"

#include "log/EventLog.h"
#include "support/QuietStdout.h"
#include "ui/ModalDialog.h"
#include "ui/ModalDialogView.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <gtest/gtest.h>

namespace fw {
namespace {

enum class Part { field, box, toggle, tool, cancel, save };

// A dialog as the sheets lay theirs out: a field, a checkbox, an on/off toggle (as the settings window's
// switches), a tool button, Cancel and the default Save.
// Each button tells its name when pressed.
struct Sheet {
    QDialog dialog;
    QLineEdit* field = new QLineEdit;
    QCheckBox* box = new QCheckBox(QStringLiteral("Remember"));
    QToolButton* toggle = new QToolButton;
    QToolButton* tool = new QToolButton;
    ThemedButton* cancel = new ThemedButton(QStringLiteral("Cancel"), false);
    ThemedButton* save = new ThemedButton(QStringLiteral("Save"), true);
    QStringList pressed;

    Sheet() {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* widget : std::initializer_list<QWidget*>{field, box, toggle, tool, cancel, save}) {
            layout->addWidget(widget);
        }
        toggle->setText(QStringLiteral("Toggle"));
        toggle->setCheckable(true);
        tool->setText(QStringLiteral("Tool"));
        save->setDefault(true);
        for (QAbstractButton* button :
             std::initializer_list<QAbstractButton*>{box, toggle, tool, cancel, save}) {
            QObject::connect(button, &QAbstractButton::clicked,
                             [this, button] { pressed << button->text(); });
        }
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // As a person's Tab does: the focus moves there and the window shows the keyboard's ring.
    static void tabTo(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    QWidget* part(Part which) const {
        const std::array<QWidget*, 6> parts{field, box, toggle, tool, cancel, save};
        return parts.at(static_cast<std::size_t>(which));
    }
};

TEST(ReturnPressesButton, ReturnPressesTheFocusedButtonAndOtherwiseTheDialogsDefault) {
    const ReturnPressesButton returnPresses;
    struct Case {
        const char* situation;
        std::vector<Part> focusPath; // the last holds the focus
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList pressed;
    };
    const Case cases[] = {
        {"Cancel", {Part::cancel}, Qt::Key_Return, {}, {"Cancel"}},
        {"Cancel, the keypad's Enter", {Part::cancel}, Qt::Key_Enter, Qt::KeypadModifier, {"Cancel"}},
        {"the default itself, once", {Part::save}, Qt::Key_Return, {}, {"Save"}},
        {"a tool button", {Part::tool}, Qt::Key_Return, {}, {"Tool"}},
        {"the field", {Part::field}, Qt::Key_Return, {}, {"Save"}},
        // A button that had the focus before does not keep the default for itself.
        {"the field after Cancel", {Part::cancel, Part::field}, Qt::Key_Return, {}, {"Save"}},
        {"a checkbox, which leaves Return to the dialog", {Part::box}, Qt::Key_Return, {}, {"Save"}},
        {"an on/off toggle, which leaves Return to the dialog", {Part::toggle}, Qt::Key_Return, {}, {"Save"}},
        {"Cancel, with Control held", {Part::cancel}, Qt::Key_Return, Qt::ControlModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        Sheet sheet;
        for (const Part part : c.focusPath) {
            Sheet::tabTo(sheet.part(part));
        }
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(sheet.pressed, c.pressed);
    }
}

// A focus the person did not move there by keyboard shows no ring, and Return is the window's.
TEST(ReturnPressesButton, AFocusWithoutItsRingLeavesReturnToTheDialog) {
    const ReturnPressesButton returnPresses;
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        Sheet sheet;
        sheet.cancel->setFocus(reason);
        QTest::keyClick(sheet.cancel, Qt::Key_Return);
        EXPECT_EQ(sheet.pressed, QStringList{"Save"});
    }
    Sheet sheet;
    Sheet::tabTo(sheet.cancel);
    QTest::mouseClick(sheet.cancel, Qt::LeftButton);
    QTest::keyClick(sheet.cancel, Qt::Key_Return);
    EXPECT_EQ(sheet.pressed, (QStringList{"Cancel", "Save"})) << "the click took the ring away";
}

TEST(ReturnPressesButton, AHeldReturnPressesOnce) {
    const ReturnPressesButton returnPresses;
    Sheet sheet;
    Sheet::tabTo(sheet.cancel);
    QTest::keyPress(sheet.cancel, Qt::Key_Return);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(sheet.cancel, &repeat);
    QTest::keyRelease(sheet.cancel, Qt::Key_Return);
    EXPECT_EQ(sheet.pressed, QStringList{"Cancel"});
}

// The program's own dialogs give Return to their default button by a shortcut of the window; a button the
// person tabbed to still takes it first.
TEST(ReturnPressesButton, TheModalDialogAnswersWithTheButtonTabbedTo) {
    const ReturnPressesButton returnPresses;
    QuietStdout quiet;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<ModalDialogView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        QTimer::singleShot(5000, view, &QWidget::hide);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const ModalAnswer answer = ModalDialog::run(
        {"Close the window?", "It has unsaved changes.", {"Save", "Don't Save", "Cancel"}}, log);
    EXPECT_EQ(answer.index, 1);
}

} // namespace
} // namespace fw
