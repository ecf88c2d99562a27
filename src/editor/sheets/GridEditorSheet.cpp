/*
 * Builds the window-modal grid editor: a toolbar with row and column steppers, a zone count and
 * template controls, the drawing canvas, and Cancel, Revert and Save. It keeps two grids:
 * opening_, read from EditorState when the sheet is built, and working_, which every stepper, menu
 * entry, canvas drag and Revert replaces through setWorking. setWorking always calls refresh,
 * which rewrites the labels, enables Revert and Save only when working_ differs from opening_,
 * disables steppers that cannot move, and hands working_ to the canvas. Only Save writes working_
 * back to EditorState.
 */
#include "editor/sheets/GridEditorSheet.h"

#include "editor/model/EditorState.h"
#include "editor/sheets/GridCanvas.h"
#include "editor/views/Symbols.h"
#include "ui/Dialogs.h"
#include "ui/LiteralLabel.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace fw {

namespace {

using gridEditing::Axis;

// Builds a wrapping plain-text caption in the caption font, coloured in ink at the given opacity,
// so 0.6 reads darker than 0.45. Plain text keeps a profile name from being read as markup.
QLabel* caption(const QString& text, double opacity, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::fontCaption());
    QColor colour = Theme::ink();
    colour.setAlphaF(static_cast<float>(opacity));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A group's title inside the menu, clear of its frame: the style draws a section's title as tall as the
// text alone, which at the top of a menu sits on the frame line.
void addHeading(QMenu& menu, const QString& title) {
    auto* heading = new QWidgetAction(&menu);
    heading->setText(title);
    heading->setEnabled(false);
    QLabel* label = caption(title, 0.55, &menu);
    label->setWordWrap(false);
    label->setFont(Theme::fontCaptionBold());
    label->setContentsMargins(10, 6, 10, 2);
    heading->setDefaultWidget(label);
    menu.addAction(heading);
}

QFrame* hairline(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

// opening_ and working_ both start as the state's current grid, so nothing counts as changed until
// an edit. templates_ is read from the store here and again after each saved template.
GridEditorSheet::GridEditorSheet(EditorState& state, std::optional<std::int64_t> highlightZone,
                                 GridTemplateStore templates, Dialogs& dialogs, QWidget& window)
    : QDialog(&window)
    , state_(state)
    , store_(std::move(templates))
    , dialogs_(dialogs)
    , opening_(state.grid())
    , working_(state.grid())
    , templates_(store_.list()) {
    setObjectName(QStringLiteral("gridEditorSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Grid"));
    Theme::applySheetLook(*this);
    setFixedSize(660, 560);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeToolbar());
    stack->addWidget(hairline(this));
    auto* canvasArea = new QWidget(this);
    auto* canvasMargin = new QVBoxLayout(canvasArea);
    canvasMargin->setContentsMargins(20, 20, 20, 20);
    // The canvas reports each dragged grid, which becomes working_ and returns to the canvas
    // through refresh.
    canvas_ = new GridCanvas([this](GridSpec grid) { setWorking(std::move(grid)); }, canvasArea);
    canvas_->setHighlightZone(highlightZone);
    canvasMargin->addWidget(canvas_);
    stack->addWidget(canvasArea, 1);
    stack->addWidget(hairline(this));
    stack->addWidget(makeButtonBar());
    // Both calls need the widgets made above: the start menu comes from the toolbar, and refresh
    // reads every label and button as well as the canvas.
    rebuildStartMenu();
    refresh();
}

QWidget* GridEditorSheet::makeToolbar() {
    auto* bar = new QWidget(this);
    auto* stack = new QVBoxLayout(bar);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        caption(QStringLiteral("Grid for “%1” profile. Changing it affects every “Move window to grid "
                               "zone” action in this profile.")
                    .arg(QString::fromStdString(state_.currentProfileDisplayName())),
                0.6, bar));
    texts->addWidget(
        caption(QStringLiteral("You can drag and adjust individual lines and columns."), 0.45, bar));
    stack->addLayout(texts);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(16);
    controls->addWidget(makeStepper(QStringLiteral("rows"), Axis::rows));
    controls->addWidget(makeStepper(QStringLiteral("columns"), Axis::columns));
    zoneCount_ = caption(QString(), 0.55, bar);
    zoneCount_->setObjectName(QStringLiteral("zoneCount"));
    zoneCount_->setWordWrap(false);
    controls->addWidget(zoneCount_);
    controls->addStretch(1);
    auto* startFrom = new QPushButton(QStringLiteral("Start from…"), bar);
    startFrom->setObjectName(QStringLiteral("startFrom"));
    // Kept from becoming the default button when focused, so Return never opens this menu.
    startFrom->setAutoDefault(false);
    startMenu_ = new QMenu(startFrom);
    startMenu_->setObjectName(QStringLiteral("startFromMenu"));
    startFrom->setMenu(startMenu_);
    controls->addWidget(startFrom);
    auto* saveTemplate = new ThemedButton(QStringLiteral("Save as template…"), false, bar);
    saveTemplate->setObjectName(QStringLiteral("saveTemplate"));
    connect(saveTemplate, &QAbstractButton::clicked, this, &GridEditorSheet::promptSaveTemplate);
    controls->addWidget(saveTemplate);
    stack->addLayout(controls);
    return bar;
}

// Builds a count label and a minus and a plus button for one axis. The label goes to rows_ or
// columns_ for refresh, and each button is recorded with its axis and step so that refresh can
// disable it.
QWidget* GridEditorSheet::makeStepper(const QString& name, Axis axis) {
    auto* stepper = new QWidget(this);
    auto* row = new QHBoxLayout(stepper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* value = new QLabel(stepper);
    value->setObjectName(name + QStringLiteral("Count"));
    value->setFont(Theme::fontBody());
    (axis == Axis::rows ? rows_ : columns_) = value;
    row->addWidget(value);
    for (const int by : {-1, +1}) {
        auto* button = new QToolButton(stepper);
        button->setObjectName(name + (by < 0 ? QStringLiteral("Down") : QStringLiteral("Up")));
        button->setText(by < 0 ? QStringLiteral("−") : QStringLiteral("+"));
        // Held down, a button repeats its click, stepping once per repeat.
        button->setAutoRepeat(true);
        connect(button, &QAbstractButton::clicked, this, [this, axis, by] { step(axis, by); });
        stepButtons_.push_back({button, axis, by});
        row->addWidget(button);
    }
    return stepper;
}

QWidget* GridEditorSheet::makeButtonBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(10);
    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), false, bar);
    cancel->setObjectName(QStringLiteral("gridCancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    row->addStretch(1);
    revert_ = new ThemedButton(QStringLiteral("Revert"), false, bar);
    revert_->setObjectName(QStringLiteral("gridRevert"));
    // Revert restores the grid the sheet opened with, which disables Revert and Save again.
    connect(revert_, &QAbstractButton::clicked, this, [this] { setWorking(opening_); });
    row->addWidget(revert_);
    save_ = new ThemedButton(QStringLiteral("Save"), true, bar);
    save_->setObjectName(QStringLiteral("gridSave"));
    constexpr int checkmarkSide = 12;
    save_->setIcon(Symbols::pixmap(Symbol::checkmark, checkmarkSide, Qt::white, devicePixelRatioF()));
    save_->setIconSize(QSize(checkmarkSide, checkmarkSide));
    // A disabled button ignores its shortcut, so Ctrl+S does nothing while nothing changed.
    save_->setShortcut(QKeySequence::Save);
    save_->setAutoDefault(false);
    connect(save_, &QAbstractButton::clicked, this, &GridEditorSheet::save);
    row->addWidget(save_);
    return bar;
}

// Every change to working_ passes through here, so the labels, buttons and canvas never lag behind
// it.
void GridEditorSheet::setWorking(GridSpec grid) {
    working_ = std::move(grid);
    refresh();
}

std::int64_t GridEditorSheet::count(Axis axis) const {
    return axis == Axis::rows ? working_.rows() : working_.columns();
}

void GridEditorSheet::step(Axis axis, int by) {
    // When steppedCount gives no count for this step, nothing changes. refresh disables the same
    // button by the same test.
    if (const auto next = gridEditing::steppedCount(count(axis), by)) {
        setWorking(gridEditing::withCount(working_, axis, *next));
    }
}

void GridEditorSheet::rebuildStartMenu() {
    // Rebuilt from scratch, so a newly saved template appears without duplicating the older
    // entries.
    startMenu_->clear();
    addHeading(*startMenu_, QStringLiteral("Built-in"));
    for (const auto& preset : GridSpec::presets()) {
        // Each entry holds its own copy of the preset grid, which it hands to setWorking when
        // chosen.
        startMenu_->addAction(literalLabel(QString::fromStdString(preset.name)), this,
                              [this, grid = preset.grid] { setWorking(grid); });
    }
    // With no saved templates the menu shows only the built-in group, with no separator or empty
    // heading.
    if (templates_.empty()) {
        return;
    }
    startMenu_->addSeparator();
    addHeading(*startMenu_, QStringLiteral("Saved"));
    for (const auto& saved : templates_) {
        startMenu_->addAction(literalLabel(QString::fromStdString(saved.name)), this,
                              [this, grid = saved.grid] { setWorking(grid); });
    }
}

void GridEditorSheet::promptSaveTemplate() {
    const ModalAnswer answer =
        dialogs_.ask({.title = "Save grid as template",
                      .message = "Saves this grid to your global template library, available in the “Start "
                                 "from…” menu of every profile.",
                      .buttons = {"Save", "Cancel"},
                      .input = true,
                      .placeholder = "template name",
                      .singleLine = true,
                      .about = window()});
    // The store makes the file name from the text as typed and refuses a name it cannot use; the sheet
    // then simply goes on.
    if (answer.index != 0 || !store_.save(working_, answer.text)) {
        // Any button but Save, or a name the store refuses, leaves the templates and the menu as
        // they were.
        return;
    }
    // The list is read back from the store rather than appended to, so the menu shows what the
    // store holds.
    templates_ = store_.list();
    rebuildStartMenu();
}

void GridEditorSheet::save() {
    // An unchanged grid writes nothing and leaves the sheet open.
    if (working_ == opening_) {
        return;
    }
    // The state is written before accept, which closes the sheet.
    state_.setGrid(working_);
    accept();
}

void GridEditorSheet::keyPressEvent(QKeyEvent* event) {
    // Dragged dividers are easily lost: Escape does not cancel the sheet, only its Cancel button does. No
    // button is the default either, so Return presses nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // Every other key, including Escape with a modifier, gets the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

void GridEditorSheet::refresh() {
    rows_->setText(QStringLiteral("Rows: %1").arg(working_.rows()));
    columns_->setText(QStringLiteral("Columns: %1").arg(working_.columns()));
    zoneCount_->setText(QStringLiteral("%1 zones").arg(working_.zoneCount()));
    // Revert and Save follow whether working_ differs from the opening grid, so stepping back to
    // the opening counts disables them again.
    const bool changed = working_ != opening_;
    revert_->setEnabled(changed);
    save_->setEnabled(changed);
    for (const auto& stepper : stepButtons_) {
        // Each stepper button uses the same test as step, so a button is enabled only when
        // pressing it would change the count.
        stepper.button->setEnabled(gridEditing::steppedCount(count(stepper.axis), stepper.by).has_value());
    }
    canvas_->setGrid(working_);
}

} // namespace fw
