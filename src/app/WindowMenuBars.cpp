#include "app/WindowMenuBars.h"

#include "app/QtMenu.h"

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

namespace fw {

namespace {

// The slot by which line edits, text edits and plain-text edits alike take the command.
const char* slotName(MainCommand command) {
    switch (command) {
    case MainCommand::undo:
        return "undo";
    case MainCommand::redo:
        return "redo";
    case MainCommand::cut:
        return "cut";
    case MainCommand::copy:
        return "copy";
    case MainCommand::paste:
        return "paste";
    case MainCommand::selectAll:
        return "selectAll";
    default:
        return nullptr;
    }
}

} // namespace

void WindowMenuBars::install(MainMenu menu, std::function<void(MainCommand)> perform) {
    menus_.clear();
    menu_ = std::move(menu);
    route_ = [perform = std::move(perform)](MainCommand command) {
        if (actsOnFocus(command)) {
            sendToFocus(command);
        } else {
            perform(command);
        }
    };
}

const std::vector<std::unique_ptr<QMenu>>& WindowMenuBars::menus() const {
    if (menus_.empty()) {
        for (const MainMenuSection& section : menu_) {
            auto qmenu = std::make_unique<QMenu>(QString::fromStdString(section.title));
            fillMenu<MainCommand>(*qmenu, section.items, route_, Qt::WindowShortcut);
            menus_.push_back(std::move(qmenu));
        }
    }
    return menus_;
}

QMenuBar* WindowMenuBars::menuBarFor(QWidget& window) const {
    auto* bar = new QMenuBar(&window);
    for (const auto& menu : menus()) {
        // The menus' shortcuts work in every window whose menu bar holds them, while it is active.
        bar->addMenu(menu.get());
    }
    return bar;
}

void WindowMenuBars::sendToFocus(MainCommand command) {
    if (command == MainCommand::closeWindow) {
        if (QWidget* window = QApplication::activeWindow()) {
            window->close();
        }
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    const char* slot = slotName(command);
    // A widget without that slot does nothing, as a field that cannot undo would.
    if (focus && slot && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0) {
        QMetaObject::invokeMethod(focus, slot);
    }
}

} // namespace fw
