#pragma once

#include "editor/views/FieldControl.h"

#include <array>

class QCheckBox;

namespace fw {

// Four checkboxes, Ctrl Alt Shift Super; the stored list keeps its own order (command, shift, control,
// option) and each modifier once. Main thread.
class ModifierToggles final : public FieldControl {
public:
    ModifierToggles(std::string key, ValuesBinding values, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

private:
    std::string key_;
    ValuesBinding values_;
    std::array<QCheckBox*, 4> boxes_{};
};

} // namespace fw
