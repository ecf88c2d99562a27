#pragma once

#include "editor/model/FieldSpec.h"
#include "editor/views/EnumMenu.h"
#include "editor/views/FieldControl.h"

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QGridLayout;

namespace fw {

class FieldLabel;
class FieldRow;

// The fields grid of a trigger or action card: a caption row the card fills in first, then one field row
// per visible field of the chosen kind. setFields() moves, keeps or makes rows by field key, so a row whose
// key and field kind survive a change of kind keeps its control; refresh() only pushes the values. Main
// thread.
class KindFields final : public QWidget {
public:
    KindFields(ValuesBinding values, OptionConflict conflict, FieldServices services,
               QWidget* parent = nullptr);
    ~KindFields() override;

    // The captions of the rows placed from now on wrap where they are wider than that on one line.
    void wrapCaptionsBeyond(int width) { captionWidth_ = width; }
    // The first row: a caption and the kind picker, both taken by the grid. A later caption replaces the
    // earlier one; the picker stays.
    void setKindRow(FieldLabel* label, QWidget* picker);
    // Shows these fields in this order; rows already showing a field of the same key and kind stay.
    void setFields(const std::vector<FieldSpec>& fields, bool advanced);
    // Rows the card builds itself, a caption and a control each, below the field rows; the grid takes them
    // and deletes the ones they replace.
    struct ExtraRow {
        FieldLabel* label;
        QWidget* control;
        Qt::Alignment labelAlignment = {}; // a tall control keeps its caption at its top
    };
    void setExtraRows(std::vector<ExtraRow> rows);
    void refresh();
    // The card moves on to another binding: see FieldControl::forgetBinding.
    void forgetBinding();

    // The row showing that field, if any.
    FieldRow* row(const std::string& key) const;

private:
    struct Shown {
        std::unique_ptr<FieldRow> row;
        // What the row was made for: another kind's field of the same key may read differently.
        std::size_t kindIndex;
        std::string label, help;
        bool shows(const FieldSpec& field) const {
            return kindIndex == field.kind.index() && label == field.label && help == field.help;
        }
    };

    void place();

    ValuesBinding values_;
    OptionConflict conflict_;
    FieldServices services_;
    QGridLayout* grid_;
    QPointer<FieldLabel> kindLabel_;
    std::map<std::string, Shown> rows_;
    std::vector<std::string> order_; // the field keys, in the order shown
    std::vector<ExtraRow> extras_;
    std::optional<int> captionWidth_;
};

} // namespace fw
