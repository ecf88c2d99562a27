#include "app/WindowMenuBars.h"

#include "editor/views/EditorWindowRig.h"
#include "support/PictureChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

const MainMenu menu = {
    {"Fernwright",
     {MenuEntry<MainCommand>{.title = "Quit Fernwright", .key = 'q', .command = MainCommand::quit}}},
    {"Edit",
     {
         MenuEntry<MainCommand>{.title = "Undo", .key = 'z', .command = MainCommand::undo},
         MenuEntry<MainCommand>{.title = "Redo", .key = 'z', .command = MainCommand::redo, .shift = true},
         MenuSeparator{},
         MenuEntry<MainCommand>{.title = "Cut", .key = 'x', .command = MainCommand::cut},
         MenuEntry<MainCommand>{.title = "Copy", .key = 'c', .command = MainCommand::copy},
         MenuEntry<MainCommand>{.title = "Paste", .key = 'v', .command = MainCommand::paste},
         MenuEntry<MainCommand>{.title = "Select All", .key = 'a', .command = MainCommand::selectAll},
     }},
    {"Window",
     {MenuEntry<MainCommand>{.title = "Close Window", .key = 'w', .command = MainCommand::closeWindow}}},
};

// The menu's items that can be chosen now.
QStringList enabledItems(const QMenu& menu) {
    QStringList enabled;
    for (QAction* item : menu.actions()) {
        if (!item->isSeparator() && item->isEnabled()) {
            enabled << item->text();
        }
    }
    return enabled;
}

class WindowMenuBarsTest : public testing::Test {
protected:
    void SetUp() override {
        bars.install(menu, [this](MainCommand command) { performed.push_back(command); });
        window.setMenuBar(bars.menuBarFor(window));
        window.setCentralWidget(field);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    QAction* action(const QString& title) const {
        for (const auto& qmenu : bars.menus()) {
            for (QAction* action : qmenu->actions()) {
                if (action->text() == title) {
                    return action;
                }
            }
        }
        return nullptr;
    }

    QStringList enabledEditing() const { return enabledItems(*bars.menus().at(1)); }

    WindowMenuBars bars;
    std::vector<MainCommand> performed;
    QMainWindow window;
    QLineEdit* field = new QLineEdit;
};

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

// A launch installs the main menu before it arms the key bindings: the menus wait for a window.
TEST(WindowMenuBarsMaking, TheMenusAreMadeWhenTheFirstWindowAsks) {
    const auto menusMade = [] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return std::ranges::count_if(widgets, [](QWidget* widget) { return qobject_cast<QMenu*>(widget); });
    };
    const auto before = menusMade();
    WindowMenuBars bars;
    bars.install(menu, [](MainCommand) {});
    EXPECT_EQ(menusMade(), before);
    QWidget first;
    QWidget second;
    bars.menuBarFor(first);
    bars.menuBarFor(second);
    EXPECT_EQ(menusMade(), before + 3);
}

TEST_F(WindowMenuBarsTest, TheWindowsMenuBarHoldsTheMenusWithTheirShortcuts) {
    QStringList titles;
    for (QAction* top : window.menuBar()->actions()) {
        titles << top->text();
    }
    EXPECT_EQ(titles, (QStringList{"Fernwright", "Edit", "Window"}));
    EXPECT_EQ(action("Undo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(action("Redo")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(action("Quit Fernwright")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // A second window shows the same menus.
    QMainWindow second;
    second.setMenuBar(bars.menuBarFor(second));
    EXPECT_EQ(second.menuBar()->actions(), window.menuBar()->actions());
}

TEST_F(WindowMenuBarsTest, ControlQAsksTheDelegateAndEditingGoesToTheFocusedField) {
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(performed, std::vector<MainCommand>{MainCommand::quit});

    field->setText("some text");
    field->deselect();
    action("Select All")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(field->selectedText(), "some text");
    EXPECT_EQ(performed.size(), 1u) << "editing is not the delegate's";

    action("Close Window")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

// The window's fields of each kind, and a button.
struct Fields {
    QLineEdit* line = nullptr;
    QLineEdit* readOnlyLine = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* log = nullptr;
    QSpinBox* spin = nullptr;
    QPushButton* button = nullptr;
};

// The Edit menu offers what the focused field can do, and follows the field as it changes, without the menu
// being opened.
TEST_F(WindowMenuBarsTest, TheEditMenuEnablesWhatTheFocusedFieldCanDo) {
    struct Case {
        const char* situation;
        bool clipboardText;
        std::function<void(Fields&)> arrange;
        QStringList enabled;
    };
    const auto typed = [](QWidget* into, const char* text) {
        into->setFocus();
        QTest::keyClicks(into, QString::fromLatin1(text));
    };
    const Case cases[] = {
        {"an empty field", true, [](Fields& f) { f.line->setFocus(); }, {"Paste"}},
        {"an empty field, nothing to paste", false, [](Fields& f) { f.line->setFocus(); }, {}},
        {"typed into", true, [&](Fields& f) { typed(f.line, "hello"); }, {"Undo", "Paste", "Select All"}},
        // Control-Z is the field's own: it undoes although the menu's Undo follows the field.
        {"typed into, then Control-Z",
         true,
         [&](Fields& f) {
             typed(f.line, "hello");
             QTest::keyClick(f.line, Qt::Key_Z, Qt::ControlModifier);
         },
         {"Redo", "Paste"}},
        {"text selected",
         true,
         [](Fields& f) {
             f.line->setText("hello");
             f.line->setFocus();
             f.line->setSelection(1, 2);
         },
         {"Cut", "Copy", "Paste", "Select All"}},
        {"text selected in a read-only field",
         true,
         [](Fields& f) {
             f.readOnlyLine->setFocus();
             f.readOnlyLine->selectAll();
         },
         {"Copy", "Select All"}},
        {"a read-only log", true, [](Fields& f) { f.log->setFocus(); }, {"Select All"}},
        {"a text edit typed into, all selected by Control-A",
         true,
         [&](Fields& f) {
             typed(f.rich, "hi");
             QTest::keyClick(f.rich, Qt::Key_A, Qt::ControlModifier);
         },
         {"Undo", "Cut", "Copy", "Paste", "Select All"}},
        {"a spin box typed into",
         true,
         [&](Fields& f) {
             f.spin->setFocus();
             f.spin->selectAll();
             QTest::keyClicks(f.spin, "42");
         },
         {"Undo", "Paste", "Select All"}},
        {"a button", true, [](Fields& f) { f.button->setFocus(); }, {}},
        // The menu bar hands the focus back when it closes: its commands are the field's, whose selection
        // went with the focus.
        {"the menu bar, reached from a field by the keyboard",
         true,
         [](Fields& f) {
             f.line->setText("hello");
             f.line->setFocus();
             f.line->window()->findChild<QMenuBar*>()->setFocus(Qt::MenuBarFocusReason);
         },
         {"Paste", "Select All"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        if (c.clipboardText) {
            clipboard().setText("clip");
        } else {
            clipboard().clear();
        }
        QMainWindow shown;
        shown.setMenuBar(bars.menuBarFor(shown));
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        Fields f{new QLineEdit, new QLineEdit("read only"), new QTextEdit, new QPlainTextEdit("a log line"),
                 new QSpinBox,  new QPushButton("Button")};
        f.readOnlyLine->setReadOnly(true);
        f.log->setReadOnly(true);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{f.line, f.readOnlyLine, f.rich, f.log, f.spin, f.button}) {
            layout->addWidget(widget);
        }
        shown.setCentralWidget(column);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        c.arrange(f);
        EXPECT_EQ(enabledEditing(), c.enabled);
    }
    clipboard().clear();
}

// A field turned read-only says nothing: the menu looks again as it opens.
TEST_F(WindowMenuBarsTest, OpeningTheMenuCatchesUpWithAFieldTurnedReadOnly) {
    clipboard().setText("clip");
    QTest::keyClicks(field, "hello");
    ASSERT_EQ(enabledEditing(), (QStringList{"Undo", "Paste", "Select All"}));
    field->setReadOnly(true);
    QMenu& edit = *bars.menus().at(1);
    edit.popup(window.mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(enabledEditing(), QStringList{"Select All"});
    edit.hide();
    clipboard().clear();
    EXPECT_EQ(enabledEditing(), QStringList{"Select All"});
}

// The editor with its Edit menu open over a binding's name, part of it selected.
class EditMenuPictureTest : public EditorWindowRig {
protected:
    WindowMenuBars bars;
    EditorWindowController::Environment withMenuBars() {
        EditorWindowController::Environment made = environment();
        made.menuBarFor = [this](QWidget& window) { return bars.menuBarFor(window); };
        return made;
    }
    EditorWindowController editor{withMenuBars()};

    ~EditMenuPictureTest() override {
        if (editor.window() != nullptr) {
            editor.window()->hide();
        }
    }
};

TEST_F(EditMenuPictureTest, PictureShowsTheEditMenuOverTheEditorWithTheFieldsCommandsEnabled) {
    bars.install(menu, [](MainCommand) {});
    twoProfiles();
    editor.show();
    QWidget& window = *editor.window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    clipboard().setText("clip");
    auto* name = window.findChild<QLineEdit*>("bindingName");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "Tile left");
    name->setSelection(5, 4);

    QMenuBar* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* editTitle = bar->actions().at(1);
    QMenu& edit = *bars.menus().at(1);
    edit.popup(bar->mapToGlobal(bar->actionGeometry(editTitle).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    EXPECT_EQ(QApplication::focusWidget(), name) << "the field keeps the focus under the open menu";
    EXPECT_EQ(enabledItems(edit), (QStringList{"Undo", "Cut", "Copy", "Paste", "Select All"}));

    QImage picture = window.grab().toImage();
    {
        QPainter painter(&picture);
        painter.drawPixmap(window.mapFromGlobal(edit.pos()), edit.grab());
    }
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    picture.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/edit-menu.png"));
    edit.hide();
    // Redo's label is drawn fainter than Undo's, right below it.
    const auto darkest = [&](QAction* item) {
        const QRect area = edit.actionGeometry(item).translated(window.mapFromGlobal(edit.pos()));
        int least = 255;
        countPixels(picture, area, [&](const QColor& colour) {
            least = std::min(least, colour.lightness());
            return false;
        });
        return least;
    };
    const QList<QAction*> items = edit.actions();
    EXPECT_LT(darkest(items.at(0)) + 40, darkest(items.at(1))) << "Undo enabled, Redo not";
}

} // namespace
} // namespace fw
