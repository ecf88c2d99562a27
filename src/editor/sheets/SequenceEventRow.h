#pragma once

#include "profiles/KeySequenceDefinition.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace fw {

// One row of the key-sequence sheet's event list: the press or the release of one keystroke, its key, when
// it happened, and on a press row a button that removes the keystroke, on a release row the "wait for it"
// checkbox. A release the sequence need not wait for is drawn faint. Main thread.
class SequenceEventRow final : public QWidget {
public:
    struct Hooks {
        std::function<void()> remove;           // a press row's trash button
        std::function<void(bool)> setWaitForIt; // a release row's checkbox, as the user set it
    };

    struct Shown {
        SequenceKeystroke keystroke; // the keystroke as the list shows it, live while recording
        int index = 0;
        bool isDown = true;
        bool waitForIt = true; // what the checkbox reads: the sheet's own list, not the live one
        bool editable = true;  // false while recording
    };

    SequenceEventRow(const Shown& shown, Hooks hooks, QWidget* parent = nullptr);

    // The row's identity: the keystroke's index then "-down" or "-up".
    static QString identity(int index, bool isDown);
    // "@ 1.23 s", or "@ — s" when the time is unknown.
    static QString timeText(std::optional<double> seconds);
    // "(code 8)", "(media)" from the first media key code on.
    static QString codeText(std::int64_t keyCode);
    bool active() const { return active_; }

private:
    bool active_;
};

} // namespace fw
