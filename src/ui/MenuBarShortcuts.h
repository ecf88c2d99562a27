#pragma once

class QWidget;

namespace fw {

// Lets a dialog standing over a window answer the shortcuts of that window's menu bar (Ctrl+Q asks to quit,
// Ctrl+W closes, the editing keys edit). Qt looks a menu item's shortcut up only in the window whose menu
// bar holds it, and a sheet over the editor is a window of its own: without this, Ctrl+Q did nothing while
// one stood open. A window without a menu bar gives nothing. Main thread.
void shareMenuBarShortcuts(const QWidget& window, QWidget& dialog);

} // namespace fw
