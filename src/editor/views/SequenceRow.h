#pragma once

#include "editor/views/DeviceScopeRow.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace fw {

class SequenceLabelCache;

// The control cell of a key-sequence trigger's "Sequence" row: a one-line summary of the recorded file and
// the buttons that open the sequence editor, to record afresh or to edit what is there. The summary is read
// again whenever the file or the editor's sequence version changes, since saving a sequence keeps its path.
// Main thread.
class SequenceRow final : public QWidget {
public:
    // Called with true to record a new sequence, false to edit the recorded one.
    using OnEdit = std::function<void(bool recordNew)>;

    SequenceRow(SequenceLabelCache& labels, OnEdit onEdit, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Sequence"); }
    static QString help();
    // The texts of the keyboard row below: a sequence is tied to the keyboard its first key came from.
    static DeviceScopeRow::Texts keyboardTexts();

    void show(const std::string& file, std::int64_t version);

    const QLabel& summary() const { return *summary_; }
    QPushButton& recordButton() const { return *record_; }
    QPushButton& editButton() const { return *edit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SequenceLabelCache& labels_;
    QLabel* summary_;
    QPushButton* record_;
    QPushButton* edit_;
    std::optional<std::pair<std::string, std::int64_t>> shown_;
};

} // namespace fw
