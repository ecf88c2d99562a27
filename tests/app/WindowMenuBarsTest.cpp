#include "app/WindowMenuBars.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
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
         MenuEntry<MainCommand>{.title = "Select All", .key = 'a', .command = MainCommand::selectAll},
     }},
    {"Window",
     {MenuEntry<MainCommand>{.title = "Close Window", .key = 'w', .command = MainCommand::closeWindow}}},
};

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

    WindowMenuBars bars;
    std::vector<MainCommand> performed;
    QMainWindow window;
    QLineEdit* field = new QLineEdit;
};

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

} // namespace
} // namespace fw
