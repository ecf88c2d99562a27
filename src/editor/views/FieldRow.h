#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/EnumMenu.h"
#include "editor/views/FieldControl.h"

#include <QPointer>

namespace fw {

class FieldLabel;

// One field of a trigger or action card: its caption and the control its kind calls for, the two cells of
// one row of the card's grid. The row owns both cells. It keeps no values of its own: refresh() shows what
// the dictionary holds now without rebuilding anything, so a keystroke keeps its field, cursor and focus.
// Which fields show is the card's business. Main thread.
class FieldRow final {
public:
    FieldRow(const FieldSpec& field, ValuesBinding values, OptionConflict conflict, bool advanced,
             FieldServices services, QWidget* parent = nullptr);
    ~FieldRow();
    FieldRow(const FieldRow&) = delete;
    FieldRow& operator=(const FieldRow&) = delete;

    FieldLabel& label() const { return *label_; }
    FieldControl& control() const { return *control_; }
    void refresh();
    void forgetBinding() { control_->forgetBinding(); }

private:
    ValuesBinding values_;
    QPointer<FieldLabel> label_;
    QPointer<FieldControl> control_;
};

} // namespace fw
