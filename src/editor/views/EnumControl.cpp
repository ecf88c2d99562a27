/*
 * Shows an enumeration field either as a fixed badge, when its kind offers a single option, or as
 * a popup. EnumMenu rebuilds the popup's title, entries and checked value from the values each
 * time they are shown. A pick goes back through the values binding.
 */
#include "editor/views/EnumControl.h"

#include "editor/views/LazyPopup.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace fw {

EnumControl::EnumControl(const FieldSpec& field, ValuesBinding values, OptionConflict conflict,
                         MenuPresenter& menus, QWidget* parent)
    : FieldControl(parent)
    , field_(field)
    , options_(std::get<FieldKinds::Enumeration>(field_.kind).options)
    , values_(std::move(values))
    , conflict_(std::move(conflict)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (options_.size() == 1) {
        badge_ = new QLabel(QString::fromStdString(options_.front().label), this);
        badge_->setObjectName(QStringLiteral("enumBadge"));
        badge_->setFont(Theme::fontMono());
        badge_->setContentsMargins(8, 3, 8, 3);
        row->addWidget(badge_);
    } else {
        popup_ = new LazyPopup(menus, 200, this);
        popup_->setObjectName(QStringLiteral("enumPopup"));
        popup_->setOnPick([this](const std::string& value) {
            // Each pick reads the whole dictionary, lets EnumMenu::pick set or remove the key, and
            // writes it back once.
            values_.edit([&](FieldValues& v) { EnumMenu::pick(v, field_, value); });
        });
        row->addWidget(popup_);
    }
    row->addStretch(1);
    showValues(values_.get());
}

void EnumControl::showValues(const FieldValues& values) {
    // A badge shows a label that never changes, so there is nothing to update.
    if (!popup_) {
        return;
    }
    EnumMenu menu = EnumMenu::make(field_, options_, values, conflict_);
    popup_->setTitle(QString::fromStdString(menu.title));
    popup_->setOptions(std::move(menu.entries));
    popup_->setSelectedValue(std::move(menu.selected));
}

void EnumControl::paintEvent(QPaintEvent*) {
    if (!badge_) {
        return;
    }
    // The wash is painted under the badge's rectangle only; a popup control paints nothing of its
    // own.
    paintBadgeWash(*this, badge_->geometry());
}

} // namespace fw
