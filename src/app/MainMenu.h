#pragma once

#include "app/MenuModel.h"

#include <functional>

namespace fw {

// What an item of the main menu does when chosen. The editing commands and closeWindow act on whatever has
// the keyboard focus, so they work in every text field of every window.
enum class MainCommand {
    about,
    checkForUpdates,
    quit,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    closeWindow,
    emailSupport,
    configFolder,
};

// One top-level menu of the menu bar.
struct MainMenuSection {
    std::string title;
    MenuItems<MainCommand> items;
    bool operator==(const MainMenuSection&) const = default;
};

using MainMenu = std::vector<MainMenuSection>;

// Where the main menu is shown: the program's windows show it as their menu bar. Main thread.
class AppMenuBar {
public:
    virtual ~AppMenuBar() = default;
    // Once, at launch. perform runs the delegate's commands.
    virtual void install(MainMenu menu, std::function<void(MainCommand)> perform) = 0;
};

} // namespace fw
