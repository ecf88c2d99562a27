#pragma once

#include "app/MainMenu.h"

#include <QMenu>
#include <memory>
#include <vector>

class QMenuBar;
class QWidget;

namespace fw {

// The main menu as this desktop shows it. There is no menu bar of the whole program here, so each of the
// program's titled windows shows the same menus in a menu bar of its own; the menus and their shortcuts are
// shared, so Control-Q asks to quit from any of them. The editing commands go to the focused text field of
// the active window, closeWindow to the active window. The menus are made when the first window asks for
// them: a launch installs the main menu before it arms the key bindings, and no window shows yet. Main
// thread.
class WindowMenuBars final : public AppMenuBar {
public:
    void install(MainMenu menu, std::function<void(MainCommand)> perform) override;

    // A new menu bar for the window (its child) holding the main menu's menus; the window places it, as a
    // QMainWindow's menu bar or at the top of its layout.
    QMenuBar* menuBarFor(QWidget& window) const;

    const std::vector<std::unique_ptr<QMenu>>& menus() const;

    // The focused widget of the active window runs the editing command, if it knows it; closeWindow closes
    // the active window.
    static void sendToFocus(MainCommand command);

private:
    MainMenu menu_;
    std::function<void(MainCommand)> route_;
    // Made from menu_ on first need.
    mutable std::vector<std::unique_ptr<QMenu>> menus_;
};

} // namespace fw
