#include "app/WindowMenuBars.h"

#include "app/QtMenu.h"

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

namespace fw {

namespace {

std::optional<EditCommand> editCommand(MainCommand command) {
    switch (command) {
    case MainCommand::undo:
        return EditCommand::undo;
    case MainCommand::redo:
        return EditCommand::redo;
    case MainCommand::cut:
        return EditCommand::cut;
    case MainCommand::copy:
        return EditCommand::copy;
    case MainCommand::paste:
        return EditCommand::paste;
    case MainCommand::selectAll:
        return EditCommand::selectAll;
    default:
        return std::nullopt;
    }
}

} // namespace

void WindowMenuBars::install(MainMenu menu, std::function<void(MainCommand)> perform) {
    editing_.reset();
    editActions_.clear();
    menus_.clear();
    menu_ = std::move(menu);
    perform_ = std::move(perform);
}

const std::vector<std::unique_ptr<QMenu>>& WindowMenuBars::menus() const {
    if (!menus_.empty()) {
        return menus_;
    }
    for (const MainMenuSection& section : menu_) {
        auto qmenu = std::make_unique<QMenu>(QString::fromStdString(section.title));
        const auto made = fillMenu<MainCommand>(
            *qmenu, section.items, [this](MainCommand command) { route(command); }, Qt::WindowShortcut);
        for (const auto& [command, action] : made) {
            if (const auto edit = editCommand(command)) {
                editActions_.emplace_back(*edit, action);
            }
        }
        // A field's read-only state changes unannounced: the menu looks again as it opens.
        QObject::connect(qmenu.get(), &QMenu::aboutToShow, qmenu.get(), [this] { editing_->refresh(); });
        menus_.push_back(std::move(qmenu));
    }
    editing_ = std::make_unique<FocusedEditing>([this] { showEditing(); });
    showEditing();
    return menus_;
}

void WindowMenuBars::showEditing() const {
    for (const auto& [command, action] : editActions_) {
        action->setEnabled(editing_->can(command));
    }
}

QMenuBar* WindowMenuBars::menuBarFor(QWidget& window) const {
    auto* bar = new QMenuBar(&window);
    for (const auto& menu : menus()) {
        // The menus' shortcuts work in every window whose menu bar holds them, while it is active.
        bar->addMenu(menu.get());
    }
    return bar;
}

void WindowMenuBars::route(MainCommand command) const {
    if (const auto edit = editCommand(command)) {
        editing_->perform(*edit);
    } else if (command == MainCommand::closeWindow) {
        if (QWidget* window = QApplication::activeWindow()) {
            window->close();
        }
    } else if (perform_) {
        perform_(command);
    }
}

} // namespace fw
