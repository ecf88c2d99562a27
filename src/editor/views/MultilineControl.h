#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/FieldControl.h"

class QLabel;
class QPlainTextEdit;

namespace fw {

// A multi-line text editor on a white rounded field that writes every keystroke through; its placeholder
// shows only while nothing is stored and lets clicks through to the editor. Main thread.
class MultilineControl final : public FieldControl {
public:
    MultilineControl(const FieldSpec& field, const std::string& placeholder, ValuesBinding values,
                     QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    void forgetBinding() override;
    int firstLineMiddle() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FieldSpec field_;
    ValuesBinding values_;
    QPlainTextEdit* editor_;
    QLabel* placeholder_;
};

} // namespace fw
