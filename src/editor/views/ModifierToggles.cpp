#include "editor/views/ModifierToggles.h"

#include "editor/views/FieldConversions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <algorithm>

namespace fw {

namespace {

struct Toggle {
    ModifierName modifier;
    const char* symbol;
    const char* name;
};
constexpr std::array<Toggle, 4> toggles{{
    {ModifierName::command, "⌘", "modifierCommand"},
    {ModifierName::shift, "⇧", "modifierShift"},
    {ModifierName::control, "⌃", "modifierControl"},
    {ModifierName::option, "⌥", "modifierOption"},
}};

} // namespace

ModifierToggles::ModifierToggles(std::string key, ValuesBinding values, QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , values_(std::move(values)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(toggles[i].symbol), this);
        box->setObjectName(QString::fromLatin1(toggles[i].name));
        connect(box, &QCheckBox::toggled, this, [this, modifier = toggles[i].modifier](bool on) {
            values_.edit([&](FieldValues& v) { FieldConversions::toggleModifier(v, key_, modifier, on); });
        });
        boxes_[i] = box;
        row->addWidget(box, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    showValues(values_.get());
}

void ModifierToggles::showValues(const FieldValues& values) {
    const auto list = modsValue(values, key_).value_or(std::vector<ModifierName>{});
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        const bool on = std::ranges::find(list, toggles[i].modifier) != list.end();
        if (boxes_[i]->isChecked() != on) {
            const QSignalBlocker quiet(boxes_[i]);
            boxes_[i]->setChecked(on);
        }
    }
}

} // namespace fw
