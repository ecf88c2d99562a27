#pragma once

#include <QMenu>

namespace fw {

// A menu that opens on its own, not from a menu bar, whose items answer the shortcuts they show while it
// is open. Qt looks an item's shortcut up through the menu bar that holds its menu; a menu that stands
// alone, as a tray icon's does, would show Ctrl+Q and never answer it. Main thread.
class ShortcutMenu final : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace fw
