/*
 * Edits one binding's key sequence as a draft copied from the context's definition, and only
 * saving hands it to the editor. The name field, the timing rows and the keystroke list each write
 * into that draft. The recorder reports through a subscription to recorderChanged, which copies a
 * finished recording into the draft, rebuilds the rows and refreshes the controls. Save writes the
 * file with saveSequence, passes the stored result to EditorState and accepts. The sheet closes
 * through done, which stops the recorder.
 */
#include "editor/sheets/SequenceEditorSheet.h"

#include "editor/model/EditorState.h"
#include "editor/sheets/SequenceEventList.h"
#include "editor/sheets/SequenceGlyph.h"
#include "editor/sheets/SequenceRecordButton.h"
#include "editor/sheets/SequenceTimingRow.h"
#include "editor/sheets/SheetBand.h"
#include "editor/sheets/SheetLabel.h"
#include "editor/views/FileDialogs.h"
#include "editor/views/TabStops.h"
#include "ui/CardSurface.h"
#include "ui/HoverTip.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

// advanced_ is read once here, so whether the sheet has a Save As button stays fixed for its whole
// life.
SequenceEditorSheet::SequenceEditorSheet(EditorState& state, SequenceEditContext context,
                                         SequenceRecorder::Services recording, FileDialogs& files,
                                         QWidget& window)
    : QDialog(&window)
    , state_(state)
    , context_(std::move(context))
    , files_(files)
    , advanced_(state.advanced())
    , draft_(SequenceDraft::from(context_.definition))
    , recorder_(std::move(recording)) {
    setObjectName(QStringLiteral("sequenceEditorSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Key Sequence"));
    Theme::applySheetLook(*this);
    // The height is fixed, so a long keystroke list scrolls inside the body instead of growing the
    // sheet.
    setFixedSize(width, height);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(makeRecordBar());
    // The body alone gets stretch factor 1, so it takes whatever height the header, record bar and
    // footer leave over.
    stack->addWidget(makeBody(), 1);
    stack->addWidget(makeFooter());
    // The callback touches record_, status_, events_ and the footer widgets, so subscribing comes
    // after every make* call has built them. The two calls after it draw the starting state,
    // because no change has been reported yet.
    subscription_ = recorder_.subscribe([this](std::uint32_t changed) { recorderChanged(changed); });
    rebuildRows();
    refresh();
}

QWidget* SequenceEditorSheet::makeHeader() {
    auto* band = new SheetBand(Theme::ink(), std::nullopt, this);
    band->setObjectName(QStringLiteral("sequenceHeader"));
    auto* line = new QHBoxLayout(band);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(sheetLabel(QStringLiteral("Key Sequence"), Theme::fontTitle(), Theme::mint(), band));
    titles->addWidget(sheetLabel(QStringLiteral("record a rhythm of keystrokes, then fine-tune it"),
                                 Theme::fontCaption(), atOpacity(Theme::mint(), 0.55), band));
    line->addLayout(titles);
    line->addStretch(1);
    line->addWidget(
        sheetLabel(QStringLiteral("Name"), Theme::fontBody(), atOpacity(Theme::mint(), 0.75), band));
    line->addWidget(
        new InfoDot(QStringLiteral("A short name of your own for this sequence. It also names the "
                                   "saved file. Optional: leave it blank and it's named after the "
                                   "recorded keys."),
                    band));
    name_ = new QLineEdit(QString::fromStdString(draft_.name), band);
    name_->setObjectName(QStringLiteral("sequenceName"));
    name_->setPlaceholderText(QStringLiteral("optional"));
    name_->setFont(Theme::fontBody());
    name_->setFixedWidth(170);
    name_->setPalette(Theme::palette(Look::light));
    // textEdited fires only for the user's own edits, so the draft follows typing and is never
    // changed by code setting the field's text.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { draft_.name = text.toStdString(); });
    line->addWidget(name_);
    return band;
}

QWidget* SequenceEditorSheet::makeRecordBar() {
    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 14, 16, 0);
    line->setSpacing(10);
    record_ = new SequenceRecordButton(bar);
    connect(record_, &QAbstractButton::clicked, this, &SequenceEditorSheet::toggleRecording);
    line->addWidget(record_);
    status_ = sheetLabel(QString(), Theme::fontBody(), Theme::ink(), bar);
    status_->setObjectName(QStringLiteral("recordStatus"));
    line->addWidget(status_);
    line->addStretch(1);
    return bar;
}

QWidget* SequenceEditorSheet::makeBody() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sequenceBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows and sliders inside; the area itself shows no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(14);

    // The list reports rows by index. Both handlers check the index against the draft and do
    // nothing while recording.
    events_ = new SequenceEventList({.remove = [this](int index) { removeKeystroke(index); },
                                     .setWaitForIt = [this](int index, bool on) { setWaitForIt(index, on); }},
                                    content);
    cards->addWidget(events_);

    auto* timing = new CardSurface(8, content);
    timing->setObjectName(QStringLiteral("timingCard"));
    auto* timingStack = new QVBoxLayout(timing);
    timingStack->setContentsMargins(12, 12, 12, 12);
    timingStack->setSpacing(10);
    QFont heading = Theme::fontCaptionBold();
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    timingStack->addWidget(
        sheetLabel(QStringLiteral("TIMING"), heading, atOpacity(Theme::ink(), 0.5), timing));
    // Pairs each row's limit with a pointer to the draft field it edits, so one loop builds all
    // three rows and each writes its own member.
    struct Timing {
        SequenceTimingRow::Limit limit;
        double SequenceDraft::*value;
    };
    const Timing timings[] = {
        {{"maxPause", QStringLiteral("Max gap"), 0.05, 2,
          QStringLiteral("Maximum seconds allowed between the keystrokes. Slower than this and the sequence "
                         "starts over.")},
         &SequenceDraft::maxPause},
        {{"idleBefore", QStringLiteral("Idle before"), 0, 5,
          QStringLiteral(
              "How long the keyboard must be quiet before the sequence can begin. Prevents firing in "
              "the middle of normal typing.")},
         &SequenceDraft::idleBefore},
        {{"minDuration", QStringLiteral("Min duration"), 0, 5,
          QStringLiteral("The whole sequence must take at least this long (filters out accidental key "
                         "rolls).")},
         &SequenceDraft::minDuration},
    };
    for (const Timing& t : timings) {
        auto* row = new SequenceTimingRow(
            t.limit, draft_.*t.value, [this, member = t.value](double seconds) { draft_.*member = seconds; },
            timing);
        timingRows_.push_back(row);
        timingStack->addWidget(row);
    }
    cards->addWidget(timing);
    cards->addStretch(1);
    scroll->setWidget(content);
    // Both the content and the viewport stop filling their backgrounds, so the sheet's own look
    // shows behind the cards.
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* SequenceEditorSheet::makeFooter() {
    auto* band = new SheetBand(Theme::canvas(), atOpacity(Theme::ink(), 0.1), this);
    band->setObjectName(QStringLiteral("sequenceFooter"));
    auto* line = new QHBoxLayout(band);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(10);

    failure_ = new QWidget(band);
    failure_->setObjectName(QStringLiteral("recordFailure"));
    auto* failureLine = new QHBoxLayout(failure_);
    failureLine->setContentsMargins(0, 0, 0, 0);
    failureLine->setSpacing(4);
    // The warning glyph is two pixels larger than the caption font, so it sits level with the
    // failure text beside it.
    failureLine->addWidget(new SequenceGlyph(SequenceGlyphShape::warning, Theme::tangerine(),
                                             Theme::fontCaption().pixelSize() + 2, failure_));
    failureText_ = sheetLabel(QString(), Theme::fontCaption(), Theme::tangerine(), failure_);
    failureText_->setObjectName(QStringLiteral("recordFailureText"));
    failureLine->addWidget(failureText_);
    line->addWidget(failure_);
    line->addStretch(1);

    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), false, band);
    cancel->setObjectName(QStringLiteral("sequenceCancel"));
    // Cancel goes through reject and so through done, which stops any recording in progress.
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    line->addWidget(cancel);
    // saveAs_ stays null outside advanced mode, which is why refresh checks it before use.
    if (advanced_) {
        saveAs_ = new ThemedButton(QStringLiteral("Save As…"), false, band);
        saveAs_->setObjectName(QStringLiteral("sequenceSaveAs"));
        HoverTip::attach(*saveAs_, QStringLiteral("Choose where the sequence file goes. For sharing or "
                                                  "versioning it yourself."));
        connect(saveAs_, &QAbstractButton::clicked, this, &SequenceEditorSheet::saveAs);
        line->addWidget(saveAs_);
    }
    save_ = new ThemedButton(QStringLiteral("Save"), true, band);
    save_->setObjectName(QStringLiteral("sequenceSave"));
    // As the default button, Save is what Return presses, but only while not recording, because
    // keyPressEvent swallows keys during a recording.
    save_->setDefault(true);
    HoverTip::attach(*save_, QStringLiteral("Save the sequence and use it for this binding."));
    // A missing destination leaves the choice of file location to saveSequence.
    connect(save_, &QAbstractButton::clicked, this, [this] { save(std::nullopt); });
    line->addWidget(save_);
    return band;
}

SequenceDraft SequenceEditorSheet::draft() const {
    return draft_;
}

// Saving waits until recording has stopped and needs at least one keystroke in the draft.
bool SequenceEditorSheet::savable() const {
    return !recorder_.recording() && !draft_.keystrokes.empty();
}

// changed is a bit mask. For example, starting a recording reports RecordingChanged while
// recording() is true, so nothing is copied. Stopping after three keys reports it again with
// recording() false, and the draft takes those three keystrokes.
void SequenceEditorSheet::recorderChanged(std::uint32_t changed) {
    if ((changed & SequenceRecorder::RecordingChanged) != 0 && !recorder_.recording() &&
        !recorder_.keystrokes().empty()) {
        // A recording that caught nothing leaves the list as it was.
        draft_.keystrokes = recorder_.keystrokes();
    }
    // While recording, the rows show the recorder's live keystrokes, so every KeystrokesChanged
    // redraws them. A start or stop switches the list between the recorder's keystrokes and the
    // draft's.
    if ((changed & (SequenceRecorder::KeystrokesChanged | SequenceRecorder::RecordingChanged)) != 0) {
        rebuildRows();
    }
    refresh();
}

// Only starts or stops the recorder. The result comes back through the subscription, not here.
void SequenceEditorSheet::toggleRecording() {
    if (recorder_.recording()) {
        recorder_.stop();
    } else {
        recorder_.start();
    }
}

// While recording, the rows show the recorder's keystrokes, so an index would not point into the
// draft. The call is ignored.
void SequenceEditorSheet::removeKeystroke(int index) {
    if (recorder_.recording() || index < 0 || static_cast<std::size_t>(index) >= draft_.keystrokes.size()) {
        return;
    }
    draft_.keystrokes.erase(draft_.keystrokes.begin() + index);
    // Removing a keystroke can empty the list, which changes the status text and whether Save is
    // enabled. setWaitForIt changes neither, so it only rebuilds the rows.
    rebuildRows();
    refresh();
}

void SequenceEditorSheet::setWaitForIt(int index, bool on) {
    if (recorder_.recording() || index < 0 || static_cast<std::size_t>(index) >= draft_.keystrokes.size()) {
        return;
    }
    draft_.keystrokes[static_cast<std::size_t>(index)].requireKeyUp = on;
    rebuildRows();
}

void SequenceEditorSheet::rebuildRows() {
    // Notes which place in the tab order holds the focus before the rows are replaced. For
    // example, if the focus is at stop 5, on a row's remove control, and a row is removed, stop 5
    // takes the focus again. If fewer stops remain, the last one takes it.
    const std::vector<QWidget*> before = tabStopsInLayoutOrder(*this);
    const auto focused = std::find(before.begin(), before.end(), focusWidget());
    const bool onARow = focused != before.end() && events_->isAncestorOf(*focused);
    const bool recording = recorder_.recording();
    // The first list is what the rows show and the second is the draft. The last argument lets
    // rows be edited only when not recording.
    events_->setRows(recording ? recorder_.keystrokes() : draft_.keystrokes, draft_.keystrokes, !recording);
    // New rows would join the end of the focus chain, after Save: Tab follows the sheet as it reads instead.
    const std::vector<QWidget*> after = tabStopsInLayoutOrder(*this);
    chainTabStops(after);
    // A row's control goes with its old row: the focus stays at its place, on the new row's control there.
    if (onARow && !after.empty()) {
        const auto place = std::min(static_cast<std::size_t>(focused - before.begin()), after.size() - 1);
        after[place]->setFocus(Qt::OtherFocusReason);
    }
}

void SequenceEditorSheet::refresh() {
    const bool recording = recorder_.recording();
    record_->setRecording(recording);
    if (recording) {
        status_->setText(QStringLiteral("type your sequence now…"));
        setTextColour(*status_, Theme::tangerine());
    } else {
        status_->setText(draft_.keystrokes.empty() ? QStringLiteral("nothing recorded yet") : QString());
        setTextColour(*status_, atOpacity(Theme::ink(), 0.45));
    }
    name_->setEnabled(!recording);
    for (QWidget* row : timingRows_) {
        row->setEnabled(!recording);
    }
    // A recording failure takes the failure line ahead of a save error. The line shows while
    // either one is present.
    if (recorder_.failed()) {
        failureText_->setText(QStringLiteral("Could not start recording. Check Accessibility permission."));
        failureText_->setToolTip(QString());
    } else if (saveError_) {
        // The whole line is long, with the file's full path: the label says what happened, its tip where.
        failureText_->setText(QStringLiteral("Could not save the sequence file."));
        failureText_->setToolTip(QString::fromStdString(*saveError_));
    }
    failure_->setVisible(recorder_.failed() || saveError_.has_value());
    save_->setEnabled(savable());
    if (saveAs_ != nullptr) {
        saveAs_->setEnabled(savable());
    }
}

void SequenceEditorSheet::save(const std::optional<std::filesystem::path>& destination) {
    if (!savable()) {
        return;
    }
    // The save services come from the editor for this binding. On failure the returned value
    // carries an error message instead of a stored file.
    auto stored =
        saveSequence(draft_, context_, destination, state_.sequenceSaveServices(context_.bindingID));
    if (!stored) {
        // Logged already; everything stays as it was so the user can change something and try again.
        saveError_ = std::move(stored.error());
        refresh();
        return;
    }
    // The editor takes the stored file, the device the keys were recorded from, and the binding.
    // accept then closes the sheet through done.
    state_.applySequenceFile(*stored, recorder_.capturedDevice(), context_.bindingID);
    accept();
}

void SequenceEditorSheet::saveAs() {
    if (!savable()) {
        return;
    }
    const SequenceSaveServices services = state_.sequenceSaveServices(context_.bindingID);
    // The panel opens in the prepared sequences folder with a name proposed from the draft and a
    // json suffix. Cancelling the panel leaves the sheet open with nothing saved.
    const auto chosen = files_.chooseToSave({.title = "Save Key Sequence",
                                             .folder = prepareSequencesFolder(services.profileFolder),
                                             .proposedName = sequenceFileProposal(draft_),
                                             .suffixes = {"json"}});
    if (chosen) {
        // save checks savable again and reports any failure on the footer like a plain Save.
        save(*chosen);
    }
}

// accept, reject and the window's close all arrive here. That makes this the one place where
// recording is sure to stop.
void SequenceEditorSheet::done(int result) {
    // However the sheet goes, the session's keys stop being watched and the key engine runs again.
    recorder_.stop();
    QDialog::done(result);
}

void SequenceEditorSheet::keyPressEvent(QKeyEvent* event) {
    // Return and Escape typed as part of a sequence neither save nor cancel, even where the program's windows
    // still see the keys.
    if (recorder_.recording()) {
        event->accept();
        return;
    }
    // When not recording, the dialog handles keys as usual: Return presses Save and Escape
    // rejects.
    QDialog::keyPressEvent(event);
}

} // namespace fw
