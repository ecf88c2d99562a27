/*
 * Lays out one checkbox per modifier, in the order modifiersInShownOrder gives, each titled with
 * the modifier's symbol. Ticking or clearing a box edits the bound values through
 * FieldConversions::toggleModifier, which keeps the stored list's own order. showValues pulls the
 * stored list back into the boxes without sending those changes back out.
 */
#include "editor/views/ModifierToggles.h"

#include "editor/views/FieldConversions.h"
#include "profiles/ModifierSymbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <algorithm>

namespace fw {

namespace {

// "modifierControl", "modifierOption", ...: the names tests find the boxes by.
QString toggleName(ModifierName modifier) {
    QString name = QString::fromLatin1(toString(modifier));
    name[0] = name[0].toUpper();
    return "modifier" + name;
}

} // namespace

ModifierToggles::ModifierToggles(std::string key, ValuesBinding values, QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , values_(std::move(values)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Each of the four slots of boxes_ reads modifiersInShownOrder()[i], so that order must have
    // at least as many entries as boxes_.
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const ModifierName modifier = modifiersInShownOrder()[i];
        auto* box = new QCheckBox(QString::fromUtf8(modifierSymbol(modifier)), this);
        box->setObjectName(toggleName(modifier));
        // The modifier is captured by value, so each box edits only its own modifier; on is the
        // box's new state.
        connect(box, &QCheckBox::toggled, this, [this, modifier](bool on) {
            values_.edit([&](FieldValues& v) { FieldConversions::toggleModifier(v, key_, modifier, on); });
        });
        boxes_[i] = box;
        row->addWidget(box, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    // Ticks the boxes to match what is already stored, before the person sees them.
    showValues(values_.get());
}

void ModifierToggles::showValues(const FieldValues& values) {
    // A missing key or a value that is no modifier list leaves every box cleared.
    const auto list = modsValue(values, key_).value_or(std::vector<ModifierName>{});
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        const bool on = std::ranges::find(list, modifiersInShownOrder()[i]) != list.end();
        // Only boxes whose state differs are touched, and their signals are blocked, so setChecked
        // does not fire toggled and write the same list back through values_.edit.
        if (boxes_[i]->isChecked() != on) {
            const QSignalBlocker quiet(boxes_[i]);
            boxes_[i]->setChecked(on);
        }
    }
}

} // namespace fw
