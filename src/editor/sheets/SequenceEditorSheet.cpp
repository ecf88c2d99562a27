#include "editor/sheets/SequenceEditorSheet.h"

#include "editor/model/EditorState.h"
#include "editor/sheets/SequenceEventRow.h"
#include "editor/sheets/SequenceGlyph.h"
#include "editor/sheets/SequenceRecordButton.h"
#include "editor/views/FileDialogs.h"
#include "editor/views/Tint.h"
#include "ui/CardSurface.h"
#include "ui/HoverTip.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace fw {

// One of the three timing limits: its label, the draft member it sets, its range in seconds and its help.
struct SequenceEditorSheet::Timing {
    const char* key;
    QString label;
    double SequenceDraft::*value;
    double minimum;
    double maximum;
    QString help;
};

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    setTextColour(*made, colour);
    return made;
}

// A band across the whole sheet in one colour, with a hairline along its top edge when given one.
class Band final : public QWidget {
public:
    Band(QColor fill, std::optional<QColor> topLine, QWidget* parent)
        : QWidget(parent)
        , fill_(fill)
        , topLine_(topLine) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), fill_);
        if (topLine_) {
            painter.fillRect(QRect(0, 0, width(), 1), *topLine_);
        }
    }

private:
    QColor fill_;
    std::optional<QColor> topLine_;
};

// The hairline between two event rows.
QWidget* divider(QWidget* parent) {
    auto* line = new Band(atOpacity(Theme::cardStroke(), 0.4 / 0.12 * 0.1), std::nullopt, parent);
    line->setFixedHeight(1);
    return line;
}

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

} // namespace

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
    setFixedSize(width, height);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(makeRecordBar());
    stack->addWidget(makeBody(), 1);
    stack->addWidget(makeFooter());
    subscription_ = recorder_.subscribe([this](std::uint32_t changed) { recorderChanged(changed); });
    rebuildRows();
    refresh();
}

QWidget* SequenceEditorSheet::makeHeader() {
    auto* band = new Band(Theme::ink(), std::nullopt, this);
    band->setObjectName(QStringLiteral("sequenceHeader"));
    auto* line = new QHBoxLayout(band);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(label(QStringLiteral("Key Sequence"), Theme::fontTitle(), Theme::mint(), band));
    titles->addWidget(label(QStringLiteral("record a rhythm of keystrokes, then fine-tune it"),
                            Theme::fontCaption(), atOpacity(Theme::mint(), 0.55), band));
    line->addLayout(titles);
    line->addStretch(1);
    line->addWidget(label(QStringLiteral("Name"), Theme::fontBody(), atOpacity(Theme::mint(), 0.75), band));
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
    status_ = label(QString(), Theme::fontBody(), Theme::ink(), bar);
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
    auto* content = new QWidget(scroll);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(16, 16, 16, 16);
    cards->setSpacing(14);

    auto* events = new CardSurface(8, content);
    events->setObjectName(QStringLiteral("eventCard"));
    rows_ = new QVBoxLayout(events);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    cards->addWidget(events);

    auto* timing = new CardSurface(8, content);
    timing->setObjectName(QStringLiteral("timingCard"));
    auto* timingStack = new QVBoxLayout(timing);
    timingStack->setContentsMargins(12, 12, 12, 12);
    timingStack->setSpacing(10);
    QFont heading = Theme::fontCaptionBold();
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    timingStack->addWidget(label(QStringLiteral("TIMING"), heading, atOpacity(Theme::ink(), 0.5), timing));
    const Timing timings[] = {
        {"maxPause", QStringLiteral("Max gap"), &SequenceDraft::maxPause, 0.05, 2,
         QStringLiteral("Maximum seconds allowed between the keystrokes. Slower than this and the sequence "
                        "starts over.")},
        {"idleBefore", QStringLiteral("Idle before"), &SequenceDraft::idleBefore, 0, 5,
         QStringLiteral(
             "How long the keyboard must be quiet before the sequence can begin. Prevents firing in "
             "the middle of normal typing.")},
        {"minDuration", QStringLiteral("Min duration"), &SequenceDraft::minDuration, 0, 5,
         QStringLiteral(
             "The whole sequence must take at least this long (filters out accidental key rolls).")},
    };
    for (const Timing& t : timings) {
        timingStack->addWidget(makeTimingRow(t, timing));
    }
    cards->addWidget(timing);
    cards->addStretch(1);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

QWidget* SequenceEditorSheet::makeTimingRow(const Timing& timing, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("timing:") + QString::fromLatin1(timing.key));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* caption = new QWidget(row);
    caption->setFixedWidth(110);
    auto* captionLine = new QHBoxLayout(caption);
    captionLine->setContentsMargins(0, 0, 0, 0);
    captionLine->setSpacing(4);
    captionLine->addStretch(1);
    captionLine->addWidget(label(timing.label, Theme::fontBody(), atOpacity(Theme::ink(), 0.85), caption));
    captionLine->addWidget(new InfoDot(timing.help, caption));
    line->addWidget(caption);

    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QString::fromLatin1(timing.key) + QStringLiteral("Slider"));
    slider->setFixedWidth(220);
    slider->setRange(milliseconds(timing.minimum), milliseconds(timing.maximum));
    {
        // A stored value outside the range shows at the nearest end but stays as it is until the user moves
        // it.
        const QSignalBlocker quiet(slider);
        slider->setValue(milliseconds(draft_.*timing.value));
    }
    line->addWidget(slider);
    auto* value = label(QString(), Theme::fontMonoSmall(), atOpacity(Theme::ink(), 0.6), row);
    value->setObjectName(QString::fromLatin1(timing.key) + QStringLiteral("Value"));
    const auto show = [value, member = timing.value, this] {
        value->setText(QString::asprintf("%.2f s", draft_.*member));
    };
    show();
    connect(slider, &QSlider::valueChanged, this, [this, member = timing.value, show](int ms) {
        draft_.*member = ms / 1000.0;
        show();
    });
    line->addWidget(value);
    line->addStretch(1);
    timingRows_.push_back(row);
    return row;
}

QWidget* SequenceEditorSheet::makeFooter() {
    auto* band = new Band(Theme::canvas(), atOpacity(Theme::ink(), 0.1), this);
    band->setObjectName(QStringLiteral("sequenceFooter"));
    auto* line = new QHBoxLayout(band);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(10);

    failure_ = new QWidget(band);
    failure_->setObjectName(QStringLiteral("recordFailure"));
    auto* failureLine = new QHBoxLayout(failure_);
    failureLine->setContentsMargins(0, 0, 0, 0);
    failureLine->setSpacing(4);
    failureLine->addWidget(new SequenceGlyph(SequenceGlyphShape::warning, Theme::tangerine(),
                                             Theme::fontCaption().pixelSize() + 2, failure_));
    failureText_ = label(QString(), Theme::fontCaption(), Theme::tangerine(), failure_);
    failureText_->setObjectName(QStringLiteral("recordFailureText"));
    failureLine->addWidget(failureText_);
    line->addWidget(failure_);
    line->addStretch(1);

    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), false, band);
    cancel->setObjectName(QStringLiteral("sequenceCancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    line->addWidget(cancel);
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
    save_->setDefault(true);
    HoverTip::attach(*save_, QStringLiteral("Save the sequence and use it for this binding."));
    connect(save_, &QAbstractButton::clicked, this, [this] { save(std::nullopt); });
    line->addWidget(save_);
    return band;
}

SequenceDraft SequenceEditorSheet::draft() const {
    return draft_;
}

bool SequenceEditorSheet::savable() const {
    return !recorder_.recording() && !draft_.keystrokes.empty();
}

void SequenceEditorSheet::recorderChanged(std::uint32_t changed) {
    if ((changed & SequenceRecorder::RecordingChanged) != 0 && !recorder_.recording() &&
        !recorder_.keystrokes().empty()) {
        // A recording that caught nothing leaves the list as it was.
        draft_.keystrokes = recorder_.keystrokes();
    }
    if ((changed & (SequenceRecorder::KeystrokesChanged | SequenceRecorder::RecordingChanged)) != 0) {
        rebuildRows();
    }
    refresh();
}

void SequenceEditorSheet::toggleRecording() {
    if (recorder_.recording()) {
        recorder_.stop();
    } else {
        recorder_.start();
    }
}

void SequenceEditorSheet::removeKeystroke(int index) {
    if (recorder_.recording() || index < 0 || static_cast<std::size_t>(index) >= draft_.keystrokes.size()) {
        return;
    }
    draft_.keystrokes.erase(draft_.keystrokes.begin() + index);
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
    // The clicked trash button or checkbox may be among the old rows: they leave the card now and go once
    // its signal has returned.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    QWidget* card = rows_->parentWidget();
    const bool recording = recorder_.recording();
    const std::vector<SequenceKeystroke>& shown = recording ? recorder_.keystrokes() : draft_.keystrokes;
    if (shown.empty()) {
        auto* empty = label(QStringLiteral("Recorded key-downs and key-ups will appear here, in order."),
                            Theme::fontSmall(), atOpacity(Theme::ink(), 0.4), card);
        empty->setObjectName(QStringLiteral("noEvents"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(12, 12, 12, 12);
        rows_->addWidget(empty);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int index = static_cast<int>(i);
        // The checkbox reads the sheet's own list; a keystroke beyond it reads as waiting for its release.
        const bool waitForIt = i >= draft_.keystrokes.size() || draft_.keystrokes[i].requiresKeyUp();
        for (const bool isDown : {true, false}) {
            if (i > 0 || !isDown) {
                rows_->addWidget(divider(card));
            }
            rows_->addWidget(
                new SequenceEventRow({.keystroke = shown[i],
                                      .index = index,
                                      .isDown = isDown,
                                      .waitForIt = waitForIt,
                                      .editable = !recording},
                                     {.remove = [this, index] { removeKeystroke(index); },
                                      .setWaitForIt = [this, index](bool on) { setWaitForIt(index, on); }},
                                     card));
        }
    }
    for (int i = 0; i < rows_->count(); ++i) {
        rows_->itemAt(i)->widget()->show(); // at once, not when the layout gets round to it
    }
    rows_->activate();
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
    auto stored =
        saveSequence(draft_, context_, destination, state_.sequenceSaveServices(context_.bindingID));
    if (!stored) {
        // Logged already; everything stays as it was so the user can change something and try again.
        saveError_ = std::move(stored.error());
        refresh();
        return;
    }
    state_.applySequenceFile(*stored, recorder_.capturedDevice(), context_.bindingID);
    accept();
}

void SequenceEditorSheet::saveAs() {
    if (!savable()) {
        return;
    }
    const SequenceSaveServices services = state_.sequenceSaveServices(context_.bindingID);
    const auto chosen = files_.chooseToSave({.title = "Save Key Sequence",
                                             .folder = prepareSequencesFolder(services.profileFolder),
                                             .proposedName = sequenceFileProposal(draft_),
                                             .suffixes = {"json"}});
    if (chosen) {
        save(*chosen);
    }
}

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
    QDialog::keyPressEvent(event);
}

} // namespace fw
