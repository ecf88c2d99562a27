#include "editor/sheets/HUDEditorSheet.h"

#include "actions/FiredHUD.h"
#include "actions/HUDContentView.h"
#include "editor/model/EditorState.h"
#include "editor/model/HUDEditing.h"
#include "editor/sheets/ColorWell.h"
#include "editor/sheets/HUDPositionGrid.h"
#include "editor/sheets/HUDStepper.h"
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

QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}

void setTextQuietly(QLineEdit& field, const std::optional<std::string>& stored) {
    const QString shown = QString::fromStdString(stored.value_or(std::string()));
    if (field.text() != shown) {
        const QSignalBlocker quiet(&field);
        field.setText(shown);
    }
}

} // namespace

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
    stack->addLayout(
        makeTextRow(QStringLiteral("Title"), title_, QStringLiteral("e.g. {{action}}"), titleSize_));
    stack->addLayout(makeTextRow(QStringLiteral("Subtitle"), subtitle_,
                                 QStringLiteral("optional smaller second line"), subtitleSize_));
    auto* tipRow = row(6);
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

QHBoxLayout* HUDEditorSheet::makeTextRow(const QString& label, QLineEdit*& field, const QString& placeholder,
                                         HUDStepper*& size) {
    const bool isTitle = &field == &title_;
    auto* layout = row(8);
    layout->addWidget(rowName(label, this));
    field = new QLineEdit(this);
    field->setObjectName(isTitle ? QStringLiteral("hudTitle") : QStringLiteral("hudSubtitle"));
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(22);
    connect(field, &QLineEdit::textEdited, this, [this, isTitle](const QString& typed) {
        change([&](HUDConfig& c) {
            (isTitle ? c.title : c.subtitle) = hudEditing::storedText(typed.toStdString());
        });
    });
    layout->addWidget(field, 1);
    size = new HUDStepper(isTitle ? hudEditing::titleSize : hudEditing::subtitleSize,
                          &hudEditing::pointsLabel, 42, [this, isTitle](double next) {
                              change([&](HUDConfig& c) { (isTitle ? c.titleSize : c.subtitleSize) = next; });
                          });
    size->setObjectName(isTitle ? QStringLiteral("titleSize") : QStringLiteral("subtitleSize"));
    layout->addWidget(size);
    return layout;
}

QHBoxLayout* HUDEditorSheet::makeTimingRow() {
    auto* layout = row(8);
    layout->addWidget(rowName(QStringLiteral("Duration"), this));
    duration_ = new HUDStepper(hudEditing::duration, &hudEditing::secondsLabel, 44,
                               [this](double next) { change([&](HUDConfig& c) { c.duration = next; }); });
    duration_->setObjectName(QStringLiteral("duration"));
    layout->addWidget(duration_);
    layout->addSpacing(16);
    layout->addWidget(text(QStringLiteral("Corner radius"), Theme::fontBody(), 0.85, this));
    cornerRadius_ =
        new HUDStepper(hudEditing::cornerRadius, &hudEditing::pointsLabel, 36,
                       [this](double next) { change([&](HUDConfig& c) { c.cornerRadius = next; }); });
    cornerRadius_->setObjectName(QStringLiteral("cornerRadius"));
    layout->addWidget(cornerRadius_);
    layout->addStretch(1);
    layout->addWidget(text(QStringLiteral("Position"), Theme::fontBody(), 0.85, this));
    layout->addWidget(new InfoDot(QStringLiteral("Where on the screen the message appears."), this));
    position_ = new HUDPositionGrid(
        [this](HUDPosition picked) { change([&](HUDConfig& c) { c.position = picked; }); }, this);
    layout->addWidget(position_);
    return layout;
}

QHBoxLayout* HUDEditorSheet::makeColorRow() {
    auto* layout = row(8);
    layout->addWidget(rowName(QStringLiteral("Color"), this));
    background_ = new ColorWell(
        [this](const HUDColor& picked) { change([&](HUDConfig& c) { c.background = picked; }); }, this);
    background_->setObjectName(QStringLiteral("backgroundWell"));
    layout->addWidget(background_);
    layout->addWidget(new InfoDot(
        QStringLiteral("The overlay's fill. The opacity slider in the color picker sets its transparency."),
        this));
    layout->addSpacing(8);
    automaticTextColor_ =
        new QCheckBox(QStringLiteral("Automatically set text color based on background color"), this);
    automaticTextColor_->setObjectName(QStringLiteral("automaticTextColor"));
    automaticTextColor_->setFont(Theme::fontBody());
    connect(automaticTextColor_, &QCheckBox::clicked, this, [this](bool automatic) {
        change([&](HUDConfig& c) { c = hudEditing::withAutomaticTextColor(std::move(c), automatic); });
    });
    layout->addWidget(automaticTextColor_);
    textColor_ = new ColorWell(
        [this](const HUDColor& picked) { change([&](HUDConfig& c) { c.textColor = picked; }); }, this);
    textColor_->setObjectName(QStringLiteral("textColorWell"));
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

void HUDEditorSheet::change(const std::function<void(HUDConfig&)>& edit) {
    edit(working_);
    refresh();
}

void HUDEditorSheet::preview() {
    // The overlay may be missing in a process that never made one; there is nothing to show on then.
    if (FiredHUD* overlay = FiredHUD::shared()) {
        overlay->show(hudEditing::previewed(working_), context_.triggerName, context_.actionName);
    }
}

void HUDEditorSheet::save() {
    // A binding removed meanwhile takes nothing; the sheet closes all the same.
    state_.applyHUD(working_, context_.bindingID);
    accept();
}

void HUDEditorSheet::refresh() {
    setTextQuietly(*title_, working_.title);
    setTextQuietly(*subtitle_, working_.subtitle);
    titleSize_->setValue(working_.titleSize);
    subtitleSize_->setValue(working_.subtitleSize);
    duration_->setValue(working_.duration);
    cornerRadius_->setValue(working_.cornerRadius);
    position_->setPosition(working_.position.value_or(HUDPosition::center));
    background_->setColor(working_.background.value_or(HUDContentView::defaultBackground));
    automaticTextColor_->setChecked(!working_.textColor);
    textColor_->setVisible(working_.textColor.has_value());
    if (working_.textColor) {
        textColor_->setColor(*working_.textColor);
    }
    preview_->setEnabled(hudEditing::hasText(working_));
}

} // namespace fw
