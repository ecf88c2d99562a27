#include "ui/MenuBarShortcuts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace fw {

void shareMenuBarShortcuts(const QWidget& window, QWidget& dialog) {
    const auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar == nullptr) {
        return;
    }
    for (const QAction* top : bar->actions()) {
        const QMenu* menu = top->menu();
        if (menu == nullptr) {
            continue;
        }
        // The same actions, not copies: one shortcut each, enabled and disabled with the menu's items.
        for (QAction* item : menu->actions()) {
            if (!item->shortcut().isEmpty()) {
                dialog.addAction(item);
            }
        }
    }
}

} // namespace fw
