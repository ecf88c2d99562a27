#pragma once

#include "app/MainMenu.h"
#include "ui/FocusedEditing.h"

#include <QMenu>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

namespace fw {

// The main menu as this desktop shows it. There is no menu bar of the whole program here, so each of the
// program's titled windows shows the same menus in a menu bar of its own; the menus and their shortcuts are
// shared, so Control-Q asks to quit from any of them. The editing commands go to the focused text field,
// and each is enabled only while that field can carry it out; closeWindow goes to the active window. The
// menus are made when the first window asks for them: a launch installs the main menu before it arms the
// key bindings, and no window shows yet. Main thread.
class WindowMenuBars final : public AppMenuBar {
public:
    void install(MainMenu menu, std::function<void(MainCommand)> perform) override;

    // A new menu bar for the window (its child) holding the main menu's menus; the window places it, as a
    // QMainWindow's menu bar or at the top of its layout.
    QMenuBar* menuBarFor(QWidget& window) const;

    const std::vector<std::unique_ptr<QMenu>>& menus() const;

private:
    void route(MainCommand command) const;
    void showEditing() const;

    MainMenu menu_;
    std::function<void(MainCommand)> perform_;
    // Made from menu_ on first need.
    mutable std::vector<std::unique_ptr<QMenu>> menus_;
    mutable std::vector<std::pair<EditCommand, QAction*>> editActions_;
    // Made with the menus, and gone before them: it sets their editing actions' state.
    mutable std::unique_ptr<FocusedEditing> editing_;
};

} // namespace fw
