#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/FieldControl.h"

namespace fw {

// A one-line text field that writes every keystroke through at once; emptying an optional field removes
// it. Main thread.
class TextControl final : public FieldControl {
public:
    TextControl(const FieldSpec& field, const std::string& placeholder, ValuesBinding values,
                QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    void forgetBinding() override { forgetText(*edit_); }
    QLineEdit& edit() const { return *edit_; }

private:
    FieldSpec field_;
    ValuesBinding values_;
    QLineEdit* edit_;
};

} // namespace fw
