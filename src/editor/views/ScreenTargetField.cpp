/*
 * Shows the screen-target modes as checkable buttons in a button group laid out on a grid, with
 * the display picker beneath. Each button's id is its index in `segments()`, so a click maps
 * straight back to a mode string, which is written under the mode key through the values binding.
 * `showValues` checks the matching button and shows the picker only for "specific". The grid holds
 * every segment in one row when the field is at least that wide, otherwise `wrappedPerRow` to a
 * row. `resizeEvent` chooses between the two, `placeSegments` rebuilds the grid, and the size
 * hints report both widths to the layout.
 */
#include "editor/views/ScreenTargetField.h"

#include "editor/model/ScreenValues.h"
#include "editor/views/ScreenPickerField.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace fw {

namespace {

// Used once the field is too narrow for one row: four modes then take two rows of two, and three
// modes take a row of two and a row of one.
constexpr int wrappedPerRow = 2;

} // namespace

// The picker is handed `values_`, which member order initialises before `picker_`.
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
    segmentGrid_ = new QGridLayout;
    segmentGrid_->setSpacing(0);
    // Ids are indexes into the same list that the click handler and `showValues` use, so all three
    // stay aligned.
    const auto& list = segments(includeAbsolute);
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(list[i].title), this);
        button->setObjectName(QStringLiteral("screenMode_") + QString::fromLatin1(list[i].mode));
        button->setCheckable(true);
        group_->addButton(button, static_cast<int>(i));
    }
    // Starts with every segment in one row; a later resize may switch to two to a row.
    placeSegments(static_cast<int>(list.size()));
    column->addLayout(segmentGrid_);
    column->addWidget(picker_);
    // The mode is stored only here, on a click, so a field left alone has none stored and `mode()`
    // falls back to its default.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        const std::string chosen = segments(includeAbsolute_).at(static_cast<std::size_t>(id)).mode;
        values_.edit(
            [&](FieldValues& v) { v.insert_or_assign(std::string(ScreenKeys::mode), FieldValue(chosen)); });
    });
    showValues(values_.get());
}

// Removes every button, then re-adds them in reading order at row i / perRow, column i % perRow:
// with four buttons at two to a row, button 3 lands at row 1, column 1.
void ScreenTargetField::placeSegments(int perRow) {
    perRow_ = perRow;
    const auto buttons = group_->buttons();
    for (QAbstractButton* button : buttons) {
        segmentGrid_->removeWidget(button);
    }
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        segmentGrid_->addWidget(group_->button(i), i / perRow, i % perRow);
    }
    // The segments keep to their own width; the room beyond them stays empty.
    for (int column = 0; column < segmentGrid_->columnCount(); ++column) {
        segmentGrid_->setColumnStretch(column, 0);
    }
    segmentGrid_->setColumnStretch(perRow, 1);
}

// Example: button widths 80, 120, 90, 100 at two to a row give columns max(80,90)=90 and
// max(120,100)=120, so 210; at four to a row the sum is 390.
int ScreenTargetField::segmentsWidth(int perRow) const {
    std::vector<int> columns(static_cast<std::size_t>(perRow), 0);
    for (int i = 0; i < static_cast<int>(group_->buttons().size()); ++i) {
        int& column = columns[static_cast<std::size_t>(i % perRow)];
        column = std::max(column, group_->button(i)->sizeHint().width());
    }
    return std::accumulate(columns.begin(), columns.end(), 0);
}

// Asks for the one-row width, so a roomy layout keeps all modes on one line.
QSize ScreenTargetField::sizeHint() const {
    QSize hint = FieldControl::sizeHint();
    hint.setWidth(std::max(hint.width(), segmentsWidth(static_cast<int>(group_->buttons().size()))));
    return hint;
}

// The minimum width is the two-to-a-row width, or the picker's minimum width when the picker is
// visible and wider. The base class's width is replaced and its height kept.
QSize ScreenTargetField::minimumSizeHint() const {
    QSize least = FieldControl::minimumSizeHint();
    const int picker = picker_->isVisibleTo(this) ? picker_->minimumSizeHint().width() : 0;
    least.setWidth(std::max(segmentsWidth(wrappedPerRow), picker));
    return least;
}

void ScreenTargetField::resizeEvent(QResizeEvent* event) {
    FieldControl::resizeEvent(event);
    const int all = static_cast<int>(group_->buttons().size());
    // With a one-row width of 390, a field 389 wide puts the segments two to a row. The grid is
    // rebuilt only when that count actually changes.
    const int perRow = width() >= segmentsWidth(all) ? all : wrappedPerRow;
    if (perRow != perRow_) {
        placeSegments(perRow);
        updateGeometry(); // two rows need more height
    }
}

// Both lists are built once, on first use, and live for the whole program, so the returned
// reference stays valid.
const std::vector<ScreenTargetField::Segment>& ScreenTargetField::segments(bool includeAbsolute) {
    static const std::vector<Segment> withAbsolute{{"Absolute", "absolute"},
                                                   {"Window's screen", "window"},
                                                   {"Under the pointer", "pointer"},
                                                   {"Specific screen", "specific"}};
    static const std::vector<Segment> windowFirst{
        {"Where it is", "window"}, {"Under the pointer", "pointer"}, {"Specific screen", "specific"}};
    return includeAbsolute ? withAbsolute : windowFirst;
}

// With no mode stored, this reads as absolute where absolute is offered and window otherwise,
// which is the first segment of either list.
std::string ScreenTargetField::mode(const FieldValues& values, bool includeAbsolute) {
    return stringValue(values, ScreenKeys::mode).value_or(includeAbsolute ? "absolute" : "window");
}

void ScreenTargetField::showValues(const FieldValues& values) {
    const std::string current = mode(values, includeAbsolute_);
    const auto& list = segments(includeAbsolute_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        QAbstractButton* button = group_->button(static_cast<int>(i));
        // Signals from the button are blocked while its check state is set from the stored values.
        const QSignalBlocker quiet(button);
        button->setChecked(current == list[i].mode);
    }
    // The picker is given the values even while hidden, so its title and warning are already
    // current when "specific" shows it.
    picker_->setVisible(current == "specific");
    picker_->showValues(values);
}

} // namespace fw
