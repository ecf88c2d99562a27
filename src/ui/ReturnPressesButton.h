#pragma once

#include <QObject>

namespace fw {

// Return and Enter press the button the keyboard focus was moved to, as Space does, in every window of the
// program: the desktops do so, and a person who tabbed to a button means that one. A dialog's default
// button stays the one Return presses while the focus is on anything else. Buttons that hold a state
// (checkboxes, radio buttons, switches) keep Return for the window. A filter of the application's made later,
// such as a key recording's, sees the keys first. Lives no longer than the application object; main thread.
class ReturnPressesButton final : public QObject {
public:
    // Filters the running application's events from now on.
    ReturnPressesButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace fw
