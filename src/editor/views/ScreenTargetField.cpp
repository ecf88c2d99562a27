#include "editor/views/ScreenTargetField.h"

#include "editor/model/ScreenValues.h"
#include "editor/views/ScreenPickerField.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

ScreenTargetField::ScreenTargetField(bool includeAbsolute, ValuesBinding values, MenuPresenter& menus,
                                     const Displays& displays, QWidget* parent)
    : FieldControl(parent)
    , includeAbsolute_(includeAbsolute)
    , values_(std::move(values))
    , group_(new QButtonGroup(this))
    , picker_(new ScreenPickerField(values_, menus, displays, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    const auto& list = segments(includeAbsolute);
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(list[i].title), this);
        button->setObjectName(QStringLiteral("screenMode_") + QString::fromLatin1(list[i].mode));
        button->setCheckable(true);
        group_->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(picker_);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        const std::string chosen = segments(includeAbsolute_).at(static_cast<std::size_t>(id)).mode;
        values_.edit(
            [&](FieldValues& v) { v.insert_or_assign(std::string(ScreenKeys::mode), FieldValue(chosen)); });
    });
    showValues(values_.get());
}

const std::vector<ScreenTargetField::Segment>& ScreenTargetField::segments(bool includeAbsolute) {
    static const std::vector<Segment> withAbsolute{{"Absolute", "absolute"},
                                                   {"Window's screen", "window"},
                                                   {"Under the pointer", "pointer"},
                                                   {"Specific screen", "specific"}};
    static const std::vector<Segment> windowFirst{
        {"Where it is", "window"}, {"Under the pointer", "pointer"}, {"Specific screen", "specific"}};
    return includeAbsolute ? withAbsolute : windowFirst;
}

std::string ScreenTargetField::mode(const FieldValues& values, bool includeAbsolute) {
    return stringValue(values, ScreenKeys::mode).value_or(includeAbsolute ? "absolute" : "window");
}

void ScreenTargetField::showValues(const FieldValues& values) {
    const std::string current = mode(values, includeAbsolute_);
    const auto& list = segments(includeAbsolute_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAbstractButton* button = group_->button(static_cast<int>(i));
        const QSignalBlocker quiet(button);
        button->setChecked(current == list[i].mode);
    }
    picker_->setVisible(current == "specific");
    picker_->showValues(values);
}

} // namespace fw
