#pragma once

class QWidget;

namespace fw {

// Whether the program shows as an ordinary application or lives in the tray only. On this desktop every
// visible window has its place in the taskbar, so the program is an ordinary ("regular") application
// exactly while one of its ordinary windows is visible, and an "accessory" otherwise; nothing is switched.
// The values are those the activity log writes. Main thread.
class ActivationPolicy {
public:
    enum Value : int { regular = 0, accessory = 1 };

    static Value current();
    // A visible top-level window with a title bar that is not a panel (a tool window, popup or tip).
    static bool isOrdinaryWindow(const QWidget& window);
    // Hides, never closes, every ordinary window, so each keeps what it holds for its next showing.
    static void hideOrdinaryWindows();
    // Shows the window in front with the focus. A minimised one is restored first: raising and activating
    // alone leave it in the taskbar when the request comes from the tray or its menu.
    static void present(QWidget& window);
    // Brings an ordinary window to the front and gives it the focus, un-minimised: the preferred one when
    // it is one, else the first. The window brought; none when there is none.
    static QWidget* bringForward(QWidget* preferred);
};

} // namespace fw
