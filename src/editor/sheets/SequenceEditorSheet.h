#pragma once

#include "editor/model/ChangeNotifier.h"
#include "editor/model/SequenceRecorder.h"
#include "editor/model/SequenceSaving.h"
#include "editor/model/SheetRequests.h"

#include <QDialog>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace fw {

class EditorState;
class FileDialogs;
class SequenceEventList;
class SequenceRecordButton;

// The sheet in which the key sequence of one binding is recorded, pruned, timed and named, then saved as
// its own file. It owns the recorder: a recording lasts at most as long as the sheet, and whatever closes
// the sheet stops it. Save hands the stored path and the recorded keyboard to the editor state.
// Window-modal over the editor, deleted once closed. Main thread.
class SequenceEditorSheet final : public QDialog {
public:
    static constexpr int width = 540;
    static constexpr int height = 600;

    SequenceEditorSheet(EditorState& state, SequenceEditContext context, SequenceRecorder::Services recording,
                        FileDialogs& files, QWidget& window);

    // What Save would write now: the sheet's own list, not the live recording.
    SequenceDraft draft() const;
    const SequenceRecorder& recorder() const { return recorder_; }
    bool savable() const;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeRecordBar();
    QWidget* makeBody();
    QWidget* makeFooter();
    void recorderChanged(std::uint32_t changed);
    void toggleRecording();
    void removeKeystroke(int index);
    void setWaitForIt(int index, bool on);
    void save(const std::optional<std::filesystem::path>& destination);
    void saveAs();
    void rebuildRows();
    void refresh();

    EditorState& state_;
    SequenceEditContext context_;
    FileDialogs& files_;
    bool advanced_;
    SequenceDraft draft_;
    SequenceRecorder recorder_;
    ChangeNotifier::Subscription subscription_;
    QLineEdit* name_ = nullptr;
    SequenceRecordButton* record_ = nullptr;
    QLabel* status_ = nullptr;
    SequenceEventList* events_ = nullptr;
    std::vector<QWidget*> timingRows_;
    QWidget* failure_ = nullptr;
    QLabel* failureText_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QPushButton* save_ = nullptr;
    std::optional<std::string> saveError_; // the last Save's failure, until the next Save
};

} // namespace fw
