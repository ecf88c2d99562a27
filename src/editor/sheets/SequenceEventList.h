#pragma once

#include "profiles/KeySequenceDefinition.h"

#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace fw {

// The key-sequence sheet's card of events: a press row then a release row for each keystroke, in the order
// of the presses, with a hairline between rows, or a line saying where they will appear. Main thread.
class SequenceEventList final : public QWidget {
public:
    struct Hooks {
        std::function<void(int index)> remove;
        std::function<void(int index, bool on)> setWaitForIt;
    };

    explicit SequenceEventList(Hooks hooks, QWidget* parent = nullptr);

    // shown: the keystrokes listed, live while recording; own: the sheet's own list, which the "wait for it"
    // boxes read; editable: false while recording.
    void setRows(const std::vector<SequenceKeystroke>& shown, const std::vector<SequenceKeystroke>& own,
                 bool editable);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Hooks hooks_;
    QVBoxLayout* rows_;
};

} // namespace fw
