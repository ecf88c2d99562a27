/*
 * Shows a whole-number field as a monospaced badge with two small stacked arrow buttons beside it.
 * Each arrow click goes through the values binding's edit with FieldConversions::step and a
 * direction of +1 or -1. showValues redraws the badge from FieldConversions::shownInt, and
 * paintEvent paints a tint behind the badge.
 */
#include "editor/views/IntStepper.h"

#include "editor/views/FieldConversions.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace fw {

namespace {

// Makes one flat arrow button, 16×11, so two stacked ones fit beside the badge; the object name
// tells the up and down buttons apart.
QToolButton* arrow(Qt::ArrowType type, const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(type);
    button->setAutoRaise(true);
    button->setFixedSize(16, 11);
    return button;
}

} // namespace

IntStepper::IntStepper(std::string key, FieldKinds::Int range, ValuesBinding values, QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , range_(range)
    , values_(std::move(values)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("stepperValue"));
    badge_->setFont(Theme::fontMono());
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setMinimumWidth(26);
    badge_->setContentsMargins(0, 2, 0, 2);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    auto* up = arrow(Qt::UpArrow, "stepUp", this);
    auto* down = arrow(Qt::DownArrow, "stepDown", this);
    arrows->addWidget(up);
    arrows->addWidget(down);
    row->addLayout(arrows);
    row->addStretch(1);
    // Both buttons share this one path: the value changes only through the binding's edit, never
    // by writing the badge directly.
    const auto press = [this](int direction) {
        values_.edit([&](FieldValues& v) { FieldConversions::step(v, key_, range_, direction); });
    };
    connect(up, &QToolButton::clicked, this, [press] { press(1); });
    connect(down, &QToolButton::clicked, this, [press] { press(-1); });
    // Fills the badge once at construction, since no values have been pushed to it yet.
    showValues(values_.get());
}

void IntStepper::showValues(const FieldValues& values) {
    badge_->setText(QString::number(FieldConversions::shownInt(values, key_, range_)));
}

// Paints only the wash under the badge's geometry; the label and buttons are children and draw
// themselves on top of it.
void IntStepper::paintEvent(QPaintEvent*) {
    paintBadgeWash(*this, badge_->geometry());
}

} // namespace fw
