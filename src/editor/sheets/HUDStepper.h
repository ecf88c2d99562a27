#pragma once

#include "editor/model/HUDEditing.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QToolButton;

namespace fw {

// One number of the message as a label and a pair of arrows: the label shows the number (or what the
// message shows while it is absent) in the given words; each arrow reports the next value within the range,
// and an arrow at its end of the range is disabled. With the focus, the Up and Down keys step as the arrows
// do. Main thread.
class HUDStepper final : public QWidget {
public:
    using Label = std::string (*)(double);

    // labelWidth: the label's column, the number right-aligned in it.
    HUDStepper(const hudEditing::Stepper& range, Label label, int labelWidth,
               std::function<void(double)> onStep, QWidget* parent = nullptr);

    void setValue(std::optional<double> value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void step(int direction);

    hudEditing::Stepper range_;
    Label label_;
    std::function<void(double)> onStep_;
    std::optional<double> value_;
    QLabel* shown_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace fw
