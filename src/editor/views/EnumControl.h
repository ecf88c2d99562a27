#pragma once

#include "editor/views/EnumMenu.h"
#include "editor/views/FieldControl.h"

class QLabel;

namespace fw {

class LazyPopup;

// An enumeration field: a plain badge when the kind offers one option only (which the kind's defaults
// store), otherwise a chooser whose menu marks the options that cannot be chosen. Main thread.
class EnumControl final : public FieldControl {
public:
    EnumControl(const FieldSpec& field, ValuesBinding values, OptionConflict conflict, MenuPresenter& menus,
                QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FieldSpec field_;
    const std::vector<EnumOption>& options_;
    ValuesBinding values_;
    OptionConflict conflict_;
    LazyPopup* popup_ = nullptr;
    QLabel* badge_ = nullptr;
};

} // namespace fw
