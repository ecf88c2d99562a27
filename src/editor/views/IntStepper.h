#pragma once

#include "editor/model/FieldKind.h"
#include "editor/views/FieldControl.h"

class QLabel;
class QToolButton;

namespace fw {

// A whole number in a tinted badge with an up and a down arrow beside it; each press moves one step and
// never leaves the field's range. An absent value shows the lowest. Main thread.
class IntStepper final : public FieldControl {
public:
    IntStepper(std::string key, FieldKinds::Int range, ValuesBinding values, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string key_;
    FieldKinds::Int range_;
    ValuesBinding values_;
    QLabel* badge_;
};

} // namespace fw
