#pragma once

#include "app/MenuModel.h"
#include "base/Overloaded.h"
#include "ui/LiteralLabel.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <functional>
#include <utility>
#include <vector>

namespace fw {

// Adds the items to a Qt menu. Each chosen entry runs its command on the next turn of the event loop: a
// command may rebuild this menu, which must not happen while the chosen action is still delivering its
// signal. The shortcuts use Control for the command modifier and act in the given context. Titles show as
// written: none marks a shortcut letter, and a name from data may hold an "&". Returns the actions made
// for the entries with a command, in their order, for a caller that keeps their state current.
template <typename Command>
std::vector<std::pair<Command, QAction*>> fillMenu(QMenu& menu, const MenuItems<Command>& items,
                                                   std::function<void(Command)> perform,
                                                   Qt::ShortcutContext context) {
    std::vector<std::pair<Command, QAction*>> made;
    for (const MenuItem<Command>& item : items) {
        std::visit(
            Overloaded{
                [&](const MenuEntry<Command>& entry) {
                    QAction* action = menu.addAction(literalLabel(QString::fromStdString(entry.title)));
                    action->setEnabled(entry.enabled);
                    if (entry.key) {
                        const auto key = Qt::Key(QChar(*entry.key).toUpper().unicode());
                        action->setShortcut(entry.shift ? QKeySequence(Qt::CTRL | Qt::SHIFT | key)
                                                        : QKeySequence(Qt::CTRL | key));
                        action->setShortcutContext(context);
                    }
                    if (entry.command) {
                        QObject::connect(
                            action, &QAction::triggered, &menu,
                            [perform, command = *entry.command] { perform(command); }, Qt::QueuedConnection);
                        made.emplace_back(*entry.command, action);
                    }
                },
                [&](const MenuSeparator&) { menu.addSeparator(); },
            },
            item);
    }
    return made;
}

} // namespace fw
