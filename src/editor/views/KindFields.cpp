#include "editor/views/KindFields.h"

#include "editor/views/FieldLabel.h"
#include "editor/views/FieldRow.h"

#include <QGridLayout>

namespace fw {

KindFields::KindFields(ValuesBinding values, OptionConflict conflict, FieldServices services, QWidget* parent)
    : QWidget(parent)
    , values_(std::move(values))
    , conflict_(std::move(conflict))
    , services_(services) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(10);
    // Only along the width: a grid aligned in height keeps the height of its one-line rows and squeezes a
    // caption wrapped onto two; its card gives the fields exactly the height they ask for anyway.
    grid_->setAlignment(Qt::AlignLeft);
}

KindFields::~KindFields() = default;

void KindFields::setKindRow(FieldLabel* label, QWidget* picker) {
    delete kindLabel_.data();
    kindLabel_ = label;
    grid_->addWidget(label, 0, 0);
    if (captionWidth_) {
        label->wrapBeyond(*captionWidth_);
    }
    label->show(); // see place()
    if (grid_->indexOf(picker) < 0) {
        grid_->addWidget(picker, 0, 1, Qt::AlignLeft);
    }
}

void KindFields::setFields(const std::vector<FieldSpec>& fields, bool advanced) {
    std::map<std::string, Shown> kept;
    for (const auto& field : fields) {
        auto found = rows_.find(field.key);
        if (found != rows_.end() && found->second.shows(field)) {
            kept.insert(rows_.extract(found));
        } else {
            kept.insert_or_assign(field.key, Shown{std::make_unique<FieldRow>(field, values_, conflict_,
                                                                              advanced, services_, this),
                                                   field.kind.index(), field.label, field.help});
        }
    }
    rows_ = std::move(kept); // the rows left behind go with their widgets
    order_.clear();
    for (const auto& field : fields) {
        order_.push_back(field.key);
    }
    place();
}

void KindFields::setExtraRows(std::vector<ExtraRow> rows) {
    for (const auto& row : extras_) {
        delete row.label;
        delete row.control;
    }
    extras_ = std::move(rows);
    place();
}

// Below the kind row: the field rows in order, then the card's own rows.
void KindFields::place() {
    std::vector<ExtraRow> cells;
    for (const auto& key : order_) {
        const FieldRow& row = *rows_.at(key).row;
        cells.push_back({&row.label(), &row.control()});
    }
    cells.insert(cells.end(), extras_.begin(), extras_.end());
    int at = 1;
    for (const auto& [label, control, alignment] : cells) {
        grid_->removeWidget(label);
        grid_->removeWidget(control);
        grid_->addWidget(label, at, 0, alignment);
        grid_->addWidget(control, at, 1);
        if (captionWidth_) {
            label->wrapBeyond(*captionWidth_);
        }
        // On a card already on screen Qt would show a new row only on the event loop's next pass, laying
        // out and painting the card without it first.
        label->show();
        control->show();
        label->lendName(*control);
        ++at;
    }
}

void KindFields::refresh() {
    for (auto& [key, shown] : rows_) {
        shown.row->refresh();
    }
}

void KindFields::forgetBinding() {
    for (auto& [key, shown] : rows_) {
        shown.row->forgetBinding();
    }
}

FieldRow* KindFields::row(const std::string& key) const {
    const auto found = rows_.find(key);
    return found != rows_.end() ? found->second.row.get() : nullptr;
}

} // namespace fw
