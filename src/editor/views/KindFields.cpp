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
    grid_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

KindFields::~KindFields() = default;

void KindFields::setKindRow(QWidget* label, QWidget* picker) {
    delete kindLabel_.data();
    kindLabel_ = label;
    grid_->addWidget(label, 0, 0);
    if (grid_->indexOf(picker) < 0) {
        grid_->addWidget(picker, 0, 1, Qt::AlignLeft);
    }
}

void KindFields::setFields(const std::vector<FieldSpec>& fields, bool advanced) {
    std::map<std::string, Shown> kept;
    for (const auto& field : fields) {
        auto found = rows_.find(field.key);
        if (found != rows_.end() && found->second.kindIndex == field.kind.index()) {
            kept.insert(rows_.extract(found));
        } else {
            kept.insert_or_assign(field.key, Shown{std::make_unique<FieldRow>(field, values_, conflict_,
                                                                              advanced, services_, this),
                                                   field.kind.index()});
        }
    }
    rows_ = std::move(kept); // the rows left behind go with their widgets
    int at = 1;
    for (const auto& field : fields) {
        const FieldRow& row = *rows_.at(field.key).row;
        grid_->removeWidget(&row.label());
        grid_->removeWidget(&row.control());
        grid_->addWidget(&row.label(), at, 0);
        grid_->addWidget(&row.control(), at, 1);
        ++at;
    }
}

void KindFields::refresh() {
    for (auto& [key, shown] : rows_) {
        shown.row->refresh();
    }
}

FieldRow* KindFields::row(const std::string& key) const {
    const auto found = rows_.find(key);
    return found != rows_.end() ? found->second.row.get() : nullptr;
}

} // namespace fw
