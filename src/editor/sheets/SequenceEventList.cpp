/*
 * Builds the event card of the key-sequence sheet. setRows drops the previous rows and lays out,
 * for each keystroke shown, a press row then a release row, or a centred placeholder line when
 * nothing is shown. Each row's hooks capture that keystroke's index and forward it to the list's
 * own hooks, so the sheet learns which keystroke to remove or retime. The card's rounded surface
 * is painted behind the rows.
 */
#include "editor/sheets/SequenceEventList.h"

#include "editor/sheets/SequenceEventRow.h"
#include "editor/sheets/SheetBand.h"
#include "editor/sheets/SheetLabel.h"
#include "ui/LayoutRows.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace fw {

SequenceEventList::SequenceEventList(Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , hooks_(std::move(hooks))
    , rows_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("eventCard"));
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
}

void SequenceEventList::setRows(const std::vector<SequenceKeystroke>& shown,
                                const std::vector<SequenceKeystroke>& own, bool editable) {
    removeRowsLater(*rows_);
    if (shown.empty()) {
        auto* empty = sheetLabel(QStringLiteral("Recorded key-downs and key-ups will appear here, in order."),
                                 Theme::fontSmall(), atOpacity(Theme::ink(), 0.4), this);
        empty->setObjectName(QStringLiteral("noEvents"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(12, 12, 12, 12);
        rows_->addWidget(empty);
    }
    // The index is the keystroke's position in shown. The hooks pass it back, and it also indexes
    // own wherever own reaches that far.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = static_cast<int>(i);
        // A keystroke beyond the sheet's own list reads as waiting for its release.
        const bool waitForIt = i >= own.size() || own[i].requiresKeyUp();
        // A band goes before every row except the very first, so two keystrokes give down0, band,
        // up0, band, down1, band, up1.
        for (const bool isDown : {true, false}) {
            if (i > 0 || !isDown) {
                // A faint hairline, fainter still at 40 %.
                auto* divider = new SheetBand(atOpacity(Theme::ink(), 0.1 * 0.4), std::nullopt, this);
                divider->setFixedHeight(1);
                rows_->addWidget(divider);
            }
            rows_->addWidget(new SequenceEventRow(
                {.keystroke = shown[i],
                 .index = index,
                 .isDown = isDown,
                 .waitForIt = waitForIt,
                 .editable = editable},
                {.remove = [this, index] { hooks_.remove(index); },
                 .setWaitForIt = [this, index](bool on) { hooks_.setWaitForIt(index, on); }},
                this));
        }
    }
    for (int i = 0; i < rows_->count(); ++i) {
        rows_->itemAt(i)->widget()->show(); // at once, not when the layout gets round to it
    }
    // Activating the layout recomputes its geometry now, so the card takes the new rows' size
    // before the next layout pass.
    rows_->activate();
}

void SequenceEventList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Theme::paintCardSurface(painter, rect(), 8);
}

} // namespace fw
