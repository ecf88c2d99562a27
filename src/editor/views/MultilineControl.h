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
    // As wide as the action's kind picker above it (its box and focus ring): a wider field would make the
    // action card need more than the narrowest editor leaves it, and the cards scroll sideways.
    static constexpr int width = 296;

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
