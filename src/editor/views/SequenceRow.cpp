#include "editor/views/SequenceRow.h"

#include "editor/model/SequenceLabelCache.h"
#include "editor/views/RowButton.h"
#include "editor/views/Tint.h"
#include "editor/views/WrappingLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace fw {

SequenceRow::SequenceRow(SequenceLabelCache& labels, OnEdit onEdit, QWidget* parent)
    : QWidget(parent)
    , labels_(labels)
    , summary_(new WrappingLabel(this))
    , record_(makeRowButton({}, QStringLiteral("Open the recorder and capture a fresh set of keystrokes."),
                            "recordSequence", this))
    , edit_(makeRowButton(QStringLiteral("Edit sequence…"),
                          QStringLiteral("Adjust the recorded keystrokes and timing without re-recording."),
                          "editSequence", this)) {
    setObjectName(QStringLiteral("sequenceRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    summary_->setObjectName(QStringLiteral("sequenceSummary"));
    summary_->setFont(Theme::fontSmall());
    // Wraps where the row is short of room rather than widening the trigger card, which would push the
    // action card out of the editor's first width behind a sideways scroll.
    row->addWidget(summary_, 0, Qt::AlignVCenter);
    row->addWidget(record_, 0, Qt::AlignVCenter);
    row->addWidget(edit_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(record_, &QPushButton::clicked, this, [onEdit] { onEdit(true); });
    connect(edit_, &QPushButton::clicked, this, [onEdit] { onEdit(false); });
}

QString SequenceRow::help() {
    return QStringLiteral(
        "The recorded keystrokes this trigger listens for. Record or edit them in the sequence editor.");
}

DeviceScopeRow::Texts SequenceRow::keyboardTexts() {
    return {"Any keyboard", "Any keyboard — recording a sequence also captures which keyboard you used",
            "Only match the sequence when typed on THIS keyboard.",
            "Match the sequence no matter which keyboard it's typed on."};
}

// The cards' grid gives a row the height its cell asks for at the width it first planned, not the
// narrower one a tight editor leaves the summary, which then wraps into more lines than the row holds.
// Asking for the lines at the width the summary got makes the grid lay out again with room for them.
void SequenceRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before its first text the label has no lines to ask for.
    const int lines = std::max(summary_->heightForWidth(summary_->width()), 0);
    if (lines != summary_->minimumHeight()) {
        summary_->setMinimumHeight(lines);
    }
}

void SequenceRow::show(const std::string& file, std::int64_t version) {
    const bool recorded = !file.empty();
    record_->setText(recorded ? QStringLiteral("Record new…") : QStringLiteral("Record sequence…"));
    edit_->setVisible(recorded);
    if (shown_ == std::pair(file, version)) {
        return;
    }
    shown_.emplace(file, version);
    const std::optional<std::string> line = sequenceSummary(file, labels_);
    summary_->setText(line ? QString::fromStdString(*line) : QStringLiteral("not recorded yet"));
    setTextColour(*summary_, atOpacity(Theme::ink(), line ? 0.75 : 0.45));
}

} // namespace fw
