/*
 * Builds a form in which each control edits one part of a working copy of the binding's message.
 * Every control reports through change(), which applies the edit to working_ and then calls
 * refresh(); refresh writes working_ back into every control, so the controls never keep values of
 * their own. fields_ and steppers_ pair each control with a pointer to its member of HUDConfig, so
 * that refresh can walk them in a loop. Save hands working_ to the editor state and closes, Cancel
 * closes without doing so, and Preview shows the real overlay without changing anything.
 */
#include "editor/sheets/HUDEditorSheet.h"

#include "actions/FiredHUD.h"
#include "actions/HUDContentView.h"
#include "editor/model/EditorState.h"
#include "editor/model/HUDEditing.h"
#include "editor/sheets/ColorWell.h"
#include "editor/sheets/HUDPositionGrid.h"
#include "editor/sheets/HUDStepper.h"
#include "editor/views/TabStops.h"
#include "editor/views/Tint.h"
#include "ui/HoverTip.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fw {

namespace {

QLabel* text(const QString& words, const QFont& font, double opacity, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(*label, atOpacity(Theme::ink(), opacity));
    return label;
}

// The name of a row, right-aligned in the column of names.
QLabel* rowName(const QString& words, QWidget* parent) {
    auto* label = text(words, Theme::fontBody(), 0.85, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(HUDEditorSheet::labelWidth);
    return label;
}

// The layout has no parent of its own; it is owned once the caller adds it to another layout.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}

// refresh runs after every keystroke, and setText would move the cursor to the end, so a field
// that already shows the stored text is left alone. The blocker keeps the programmatic change from
// emitting the field's signals. An absent value shows as an empty field, so its placeholder
// appears.
void setTextQuietly(QLineEdit& field, const std::optional<std::string>& stored) {
    const QString shown = QString::fromStdString(stored.value_or(std::string()));
    if (field.text() != shown) {
        const QSignalBlocker quiet(&field);
        field.setText(shown);
    }
}

} // namespace

// working_ starts default-constructed and is replaced by a copy of the binding's message, so edits
// here never touch the binding before Save. refresh dereferences position_, background_,
// automaticTextColor_, textColor_ and preview_, so it must run only after makeForm and
// makeButtonBar have created them. heightForWidth returns a value only when the layout has
// height-for-width content such as the wrapped labels; otherwise it is not positive, and the size
// hint's height is used instead.
HUDEditorSheet::HUDEditorSheet(EditorState& state, HUDEditContext context, QWidget& window)
    : QDialog(&window)
    , state_(state)
    , context_(std::move(context)) {
    if (const EditableBinding* binding = state_.binding(context_.bindingID); binding && binding->hud) {
        working_ = *binding->hud;
    }
    setObjectName(QStringLiteral("hudEditorSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("On-screen message"));
    Theme::applySheetLook(*this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeForm());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    stack->addWidget(line);
    stack->addWidget(makeButtonBar());
    refresh();
    const int height = heightForWidth(sheetWidth);
    setFixedSize(sheetWidth, height > 0 ? height : sizeHint().height());
}

QWidget* HUDEditorSheet::makeForm() {
    auto* form = new QWidget(this);
    auto* stack = new QVBoxLayout(form);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    auto* heading = text(QStringLiteral("Shown when this trigger fires"), Theme::fontTitle(), 1, form);
    stack->addWidget(heading);
    auto* explanation = text(QStringLiteral("A short message that appears over everything and fades out. "
                                            "Leave a line empty to hide it."),
                             Theme::fontCaption(), 0.6, form);
    explanation->setWordWrap(true);
    stack->addWidget(explanation);
    // Each text row pairs a field bound to a text member with a stepper bound to that text's size
    // member, both with a 42-wide value column.
    stack->addLayout(makeTextRow(QStringLiteral("Title"),
                                 makeField("hudTitle", QStringLiteral("e.g. {{action}}"), &HUDConfig::title),
                                 makeStepper("titleSize", hudEditing::titleSize, &hudEditing::pointsLabel, 42,
                                             &HUDConfig::titleSize)));
    stack->addLayout(makeTextRow(
        QStringLiteral("Subtitle"),
        makeField("hudSubtitle", QStringLiteral("optional smaller second line"), &HUDConfig::subtitle),
        makeStepper("subtitleSize", hudEditing::subtitleSize, &hudEditing::pointsLabel, 42,
                    &HUDConfig::subtitleSize)));
    auto* tipRow = row(6);
    // The spacing equals the width of the row names, so the tip lines up under the fields.
    tipRow->addSpacing(labelWidth);
    auto* tip =
        text(QStringLiteral("Tip: {{trigger}} and {{action}} become this binding's trigger and action "
                            "names."),
             Theme::fontCaption(), 0.5, form);
    tip->setWordWrap(true);
    tipRow->addWidget(tip, 1);
    stack->addLayout(tipRow);
    stack->addLayout(makeTimingRow());
    stack->addLayout(makeColorRow());
    return form;
}

// textEdited is emitted only for the user's typing, not for the setText in refresh, so writing the
// field back never feeds into another change. Registering the pair in fields_ is what lets refresh
// rewrite this field.
QLineEdit* HUDEditorSheet::makeField(const char* name, const QString& placeholder, Text member) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(22);
    connect(field, &QLineEdit::textEdited, this, [this, member](const QString& typed) {
        change([&](HUDConfig& c) { c.*member = hudEditing::storedText(typed.toStdString()); });
    });
    fields_.emplace_back(field, member);
    return field;
}

HUDStepper* HUDEditorSheet::makeStepper(const char* name, const hudEditing::Stepper& range,
                                        HUDStepper::Label label, int valueWidth, Number number) {
    // The stepper does not update its own number: it reports the next value, the sheet stores it
    // in working_, and refresh sends it back through setValue.
    auto* stepper = new HUDStepper(range, label, valueWidth, [this, number](double next) {
        change([&](HUDConfig& c) { c.*number = next; });
    });
    stepper->setObjectName(QString::fromLatin1(name));
    steppers_.emplace_back(stepper, number);
    return stepper;
}

QHBoxLayout* HUDEditorSheet::makeTextRow(const QString& label, QLineEdit* field, HUDStepper* size) {
    auto* layout = row(8);
    layout->addWidget(rowName(label, this));
    layout->addWidget(field, 1);
    layout->addWidget(size);
    return layout;
}

// Builds the duration and corner radius steppers and the position grid in one line; the stretch
// pushes Position to the right edge.
QHBoxLayout* HUDEditorSheet::makeTimingRow() {
    auto* layout = row(8);
    layout->addWidget(rowName(QStringLiteral("Duration"), this));
    layout->addWidget(
        makeStepper("duration", hudEditing::duration, &hudEditing::secondsLabel, 44, &HUDConfig::duration));
    layout->addSpacing(16);
    layout->addWidget(text(QStringLiteral("Corner radius"), Theme::fontBody(), 0.85, this));
    layout->addWidget(makeStepper("cornerRadius", hudEditing::cornerRadius, &hudEditing::pointsLabel, 36,
                                  &HUDConfig::cornerRadius));
    layout->addStretch(1);
    layout->addWidget(text(QStringLiteral("Position"), Theme::fontBody(), 0.85, this));
    layout->addWidget(new InfoDot(QStringLiteral("Where on the screen the message appears."), this));
    position_ = new HUDPositionGrid(
        [this](HUDPosition picked) { change([&](HUDConfig& c) { c.position = picked; }); }, this);
    layout->addWidget(position_);
    return layout;
}

// Builds the background well, the automatic text colour checkbox and the text colour well, each of
// which edits working_ through change.
QHBoxLayout* HUDEditorSheet::makeColorRow() {
    auto* layout = row(8);
    layout->addWidget(rowName(QStringLiteral("Color"), this));
    background_ = new ColorWell(
        [this](const HUDColor& picked) { change([&](HUDConfig& c) { c.background = picked; }); }, this);
    background_->setObjectName(QStringLiteral("backgroundWell"));
    // The wells carry no visible label; a screen reader still names them.
    background_->setAccessibleName(QStringLiteral("Color"));
    layout->addWidget(background_);
    layout->addWidget(new InfoDot(
        QStringLiteral("The overlay's fill. The opacity slider in the color picker sets its transparency."),
        this));
    layout->addSpacing(8);
    automaticTextColor_ =
        new QCheckBox(QStringLiteral("Automatically set text color based on background color"), this);
    automaticTextColor_->setObjectName(QStringLiteral("automaticTextColor"));
    automaticTextColor_->setFont(Theme::fontBody());
    // clicked comes only from the user, not from the setChecked in refresh. The whole message is
    // handed to withAutomaticTextColor, which returns the replacement copy.
    connect(automaticTextColor_, &QCheckBox::clicked, this, [this](bool automatic) {
        change([&](HUDConfig& c) { c = hudEditing::withAutomaticTextColor(std::move(c), automatic); });
    });
    layout->addWidget(automaticTextColor_);
    textColor_ = new ColorWell(
        [this](const HUDColor& picked) { change([&](HUDConfig& c) { c.textColor = picked; }); }, this);
    textColor_->setObjectName(QStringLiteral("textColorWell"));
    textColor_->setAccessibleName(QStringLiteral("Text color"));
    layout->addWidget(textColor_);
    layout->addStretch(1);
    return layout;
}

QWidget* HUDEditorSheet::makeButtonBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* preview = new ThemedButton(QStringLiteral("Preview"), false, bar);
    preview->setObjectName(QStringLiteral("hudPreview"));
    // Without auto-default, focus on Preview does not make it the button that Return presses.
    preview->setAutoDefault(false);
    HoverTip::attach(*preview, QStringLiteral("Show the real overlay once, exactly as it will appear."));
    connect(preview, &QAbstractButton::clicked, this, &HUDEditorSheet::preview);
    preview_ = preview;
    layout->addWidget(preview);
    layout->addStretch(1);
    // Escape is the dialog's own rejection, Return its default button.
    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), false, bar);
    cancel->setObjectName(QStringLiteral("hudCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
    auto* save = new ThemedButton(QStringLiteral("Save"), true, bar);
    save->setObjectName(QStringLiteral("hudSave"));
    save->setDefault(true);
    connect(save, &QAbstractButton::clicked, this, &HUDEditorSheet::save);
    layout->addWidget(save);
    return bar;
}

// All edits pass through this method, so controls that depend on more than their own value, such
// as the text colour well's visibility or Preview's enabled state, follow every change.
void HUDEditorSheet::change(const std::function<void(HUDConfig&)>& edit) {
    edit(working_);
    refresh();
}

void HUDEditorSheet::preview() {
    // The overlay may be missing in a process that never made one; there is nothing to show on then.
    if (FiredHUD* overlay = FiredHUD::shared()) {
        // The trigger and action names from the context go along with the message for the
        // placeholders shown in the tip.
        overlay->show(hudEditing::previewed(working_), context_.triggerName, context_.actionName);
    }
}

void HUDEditorSheet::save() {
    // A binding removed meanwhile takes nothing; the sheet closes all the same.
    state_.applyHUD(working_, context_.bindingID);
    // With WA_DeleteOnClose set, accepting also deletes the sheet.
    accept();
}

// An unset position shows as center and an unset background as the overlay's default background,
// so the controls always have something to show.
void HUDEditorSheet::refresh() {
    for (const auto& [field, member] : fields_) {
        setTextQuietly(*field, working_.*member);
    }
    for (const auto& [stepper, number] : steppers_) {
        stepper->setValue(working_.*number);
    }
    position_->setPosition(working_.position.value_or(HUDPosition::center));
    background_->setColor(working_.background.value_or(HUDContentView::defaultBackground));
    // The box is checked exactly when no text colour is stored, and the well appears only when one
    // is. Its visibility is set before the tab chain is rebuilt.
    automaticTextColor_->setChecked(!working_.textColor);
    textColor_->setVisible(working_.textColor.has_value());
    // Controls joined the focus chain as they found their parents, and the text colour well comes and goes:
    // Tab keeps to the order the sheet reads in.
    chainTabStops(tabStopsInLayoutOrder(*this));
    if (working_.textColor) {
        textColor_->setColor(*working_.textColor);
    }
    // Preview is enabled only while the message has text to show.
    preview_->setEnabled(hudEditing::hasText(working_));
}

} // namespace fw
