#pragma once

#include <QAbstractButton>

namespace fw {

// An on/off switch: a capsule filled with the accent while on, its knob sliding to the side of the state.
// It flips on a click like a check box. Main thread.
class ToggleSwitch final : public QAbstractButton {
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fw
