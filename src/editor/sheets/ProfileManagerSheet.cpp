/*
 * Lists the profiles in priority order, one row each, with an enable switch, the name or a rename
 * editor, and buttons to move, rename, duplicate, export and delete. Changes are made through the
 * profile store or the editor state, followed by changed(); the rows are rebuilt from the state's
 * list when the editor signals a change in the list, the current profile or the highlight, and
 * also when a rename starts, is cancelled or is committed. A rebuild restores the keyboard focus
 * by row id and control name and sizes the list to the screen. Deleting takes two steps: a row's
 * trash button only records a pending id, and the queued askDelete asks and deletes. Files come in
 * through an open panel or by dropping them, and go out through a save panel.
 */
#include "editor/sheets/ProfileManagerSheet.h"

#include "base/Overloaded.h"
#include "editor/model/EditorState.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/FileDialogs.h"
#include "editor/views/Switch.h"
#include "editor/views/Symbols.h"
#include "editor/views/TabStops.h"
#include "profiles/ProfileInterchange.h"
#include "profiles/ProfileStore.h"
#include "ui/CardSurface.h"
#include "ui/Dialogs.h"
#include "ui/HoverHighlight.h"
#include "ui/LayoutRows.h"
#include "ui/ProfileImportQuestion.h"
#include "ui/Sentence.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"
#include "ui/WindowFrame.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

namespace fw {

namespace {

// The suffix without a dot; the dot is added wherever the suffix is compared or shown.
const std::string extension{ProfileInterchange::fileExtension};
// Each row's object name is this prefix followed by its profile id, which is how rowFocus and
// restoreFocus recognise and find rows.
const QString rowPrefix = QStringLiteral("profileRow:");

QColor withAlpha(QColor colour, double alpha) {
    // Replaces the colour's alpha instead of scaling it.
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

// A row's rounded background: stronger for the highlighted profile, faint for the edited one.
class RowSurface final : public QWidget {
public:
    // A fill with zero alpha, as for a row that is neither highlighted nor current, paints
    // nothing.
    RowSurface(QColor fill, QWidget* parent)
        : QWidget(parent)
        , fill_(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (fill_.alpha() == 0) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    QColor fill_;
};

// Shown over the whole sheet while files are dragged over it; clicks and the drop pass through.
class DropOverlay final : public QWidget {
public:
    explicit DropOverlay(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("dropOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(6, 6, -6, -6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Theme::sky(), 0.1));
        painter.drawRoundedRect(area, 10, 10);
        QPen dashes(Theme::sky(), 2.5);
        // Dash patterns are measured in pen widths, so at width 2.5 these give dashes of 8 pixels
        // and gaps of 6. The inner rectangle is inset by half the pen width, 1.25, so the stroke
        // lies inside the tinted area.
        dashes.setDashPattern({8 / 2.5, 6 / 2.5});
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(area.adjusted(1.25, 1.25, -1.25, -1.25), 10, 10);
        // The symbol of bringing something in, then the words, on a white label.
        painter.setFont(Theme::fontTitle());
        const QString text = QStringLiteral("Drop profile here to import it");
        const QFontMetrics metrics = painter.fontMetrics();
        const int side = metrics.height();
        const int gap = 6;
        // The label is a square symbol one line high, a 6-pixel gap and the text, centred in the
        // area and framed on white with 12 pixels of padding all round.
        QRectF label(0, 0, side + gap + metrics.horizontalAdvance(text), side);
        label.moveCenter(area.center());
        const QRectF framed = label.adjusted(-12, -12, 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(framed, 8, 8);
        Symbols::paint(painter, Symbol::trayArrowDown, QRectF(label.topLeft(), QSizeF(side, side)),
                       Theme::sky());
        painter.setPen(Theme::sky());
        painter.drawText(label.adjusted(side + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
};

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The disabled icon is the normal one at a quarter of its opacity, 0.7 × 0.25 = 0.175. Pixmaps are
// made at the parent's device pixel ratio. The help text is both the tooltip and the accessible
// name, since the button has no caption.
QToolButton* iconButton(const char* objectName, Symbol symbol, const QString& help, bool enabled,
                        QWidget* parent) {
    constexpr int side = 15;
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    const qreal ratio = parent->devicePixelRatioF();
    QIcon icon;
    icon.addPixmap(Symbols::pixmap(symbol, side, withAlpha(Theme::ink(), 0.7), ratio), QIcon::Normal);
    icon.addPixmap(Symbols::pixmap(symbol, side, withAlpha(Theme::ink(), 0.7 * 0.25), ratio),
                   QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize({side, side});
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    button->setEnabled(enabled);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The rename editor's field: 200 wide where the row has room, never narrower than a name wants.
constexpr int renameWidth = 200, leastRenameWidth = 120;

// A standard button of the rename editor, no wider than its title needs, with the light hover highlight.
QPushButton* compactButton(const QString& title, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(false);
    // The width is the title's text width plus 20, and the height is fixed at 22.
    button->setFixedSize(button->fontMetrics().horizontalAdvance(title) + 20, 22);
    HoverHighlight::forButton(*button, false);
    return button;
}

bool holdsLocalFile(const QList<QUrl>& urls) {
    // True if at least one of the addresses is a local file; other addresses do not stop a drop.
    return std::ranges::any_of(urls, &QUrl::isLocalFile);
}

ThemedButton* barButton(const char* objectName, const QString& label, const QString& help, QWidget* parent) {
    auto* button = new ThemedButton(label, false, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(help);
    return button;
}

} // namespace

// The state and the store come from the signals object; the sheet keeps references to them and to
// the dialog services, and creates none of them.
ProfileManagerSheet::ProfileManagerSheet(EditorSignals& changes, Dialogs& dialogs, FileDialogs& files,
                                         QWidget& window)
    : QDialog(&window)
    , state_(changes.state())
    , store_(changes.state().store())
    , dialogs_(dialogs)
    , files_(files) {
    setObjectName(QStringLiteral("profileManagerSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Profiles"));
    setAcceptDrops(true);
    Theme::applySheetLook(*this);
    setFixedWidth(width);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    // With a fixed-size constraint the dialog takes its layout's size hint, so the sheet's height
    // follows the list's height on every rebuild.
    stack->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(QStringLiteral("Profiles"), this);
    title->setFont(Theme::fontTitle());
    stack->addWidget(title);
    auto* priority = new QLabel(
        text("Top to bottom is priority: when two enabled profiles bind the same trigger, the one higher in "
             "this list wins. Drag & drop a ." +
             extension + " file here to import it."),
        this);
    priority->setObjectName(QStringLiteral("prioritySentence"));
    priority->setFont(Theme::fontSmall());
    priority->setWordWrap(true);
    // width - 40 is the width inside the stack's margins of 20 on each side.
    priority->setFixedWidth(width - 40);
    QPalette faint = priority->palette();
    faint.setColor(QPalette::WindowText, withAlpha(Theme::ink(), 0.6));
    priority->setPalette(faint);
    stack->addWidget(priority);

    // The list grows with its rows up to about eight of them, then scrolls, so that the sheet stays within
    // a window of the editor's least height however many profiles there are.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("profileScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFixedWidth(width - 40);
    scroll_->viewport()->setAutoFillBackground(false);
    // Tab goes to the rows' controls; the area itself shows no focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* card = new CardSurface(10, scroll_);
    card->setObjectName(QStringLiteral("profileList"));
    rows_ = new QVBoxLayout(card);
    rows_->setContentsMargins(8, 8, 8, 8);
    rows_->setSpacing(4);
    scroll_->setWidget(card);
    stack->addWidget(scroll_);

    auto* bar = new QHBoxLayout;
    auto* create = barButton(
        "newProfile", QStringLiteral("New Empty Profile"),
        QStringLiteral("Create a new profile with no bindings, enabled, at the bottom of the priority list."),
        this);
    // changed() runs whether or not the store succeeded, so the list is read again either way; the
    // failure notice comes after.
    connect(create, &QAbstractButton::clicked, this, [this] {
        const auto made = store_.create("New profile");
        changed();
        if (!made) {
            tellFailure("New profile failed", "No new profile could be made.", made.error());
        }
    });
    auto* import = barButton("importProfile", QStringLiteral("Import…"),
                             text("Add a profile from a ." + extension +
                                  " file. Duplicates are detected and highlighted instead of re-added."),
                             this);
    connect(import, &QAbstractButton::clicked, this, &ProfileManagerSheet::runImportPanel);
    auto* combined = barButton("exportCombined", QStringLiteral("Export Combined…"),
                               QStringLiteral("Export the combined configuration (everything that actually "
                                              "runs) as a normal, importable profile."),
                               this);
    // No id means an export of the combined configuration, proposed as "Combined" followed by the
    // suffix.
    connect(combined, &QAbstractButton::clicked, this, [this] { runExportPanel("Combined", std::nullopt); });
    auto* done = new ThemedButton(QStringLiteral("Done"), true, this);
    done->setObjectName(QStringLiteral("managerDone"));
    done->setDefault(true);
    connect(done, &QAbstractButton::clicked, this, &ProfileManagerSheet::finish);
    bar->addWidget(create);
    bar->addWidget(import);
    bar->addWidget(combined);
    bar->addStretch(1);
    bar->addWidget(done);
    stack->addLayout(bar);

    // The overlay is only hidden here; setDropTargeted finds it again by its object name.
    auto* overlay = new DropOverlay(this);
    overlay->hide();

    // Every change to what the rows show rebuilds all of them.
    for (const auto signal : {&EditorSignals::profileListChanged, &EditorSignals::currentProfileIDChanged,
                              &EditorSignals::highlightProfileIDChanged}) {
        connect(&changes, signal, this, &ProfileManagerSheet::rebuildRows);
    }
    // Queued: the confirmation waits for its answer, which must not happen inside the state's notification.
    connect(&changes, &EditorSignals::pendingDeleteIDChanged, this, &ProfileManagerSheet::askDelete,
            Qt::QueuedConnection);
    rebuildRows();
}

void ProfileManagerSheet::changed() {
    state_.afterManagerMutation();
}

// Clearing the highlight before closing keeps a highlight from an import or a duplicate match from
// outlasting the sheet.
void ProfileManagerSheet::finish() {
    state_.setHighlightProfileID(std::nullopt);
    accept();
}

void ProfileManagerSheet::keyPressEvent(QKeyEvent* event) {
    // The sheet has no cancelling key of its own; Escape only leaves a rename, as its Cancel does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The event is accepted even when no rename is open, so Escape never reaches
        // QDialog::keyPressEvent, which would close the sheet.
        event->accept();
        if (renamingID_) {
            cancelRename();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProfileManagerSheet::reject() {
    // Every closing, the window's own close included, ends in finish: the highlight is cleared and
    // the dialog ends as accepted.
    finish();
}

void ProfileManagerSheet::rebuildRows() {
    // The focus is read before the old rows are removed.
    const std::optional<RowFocus> focus = rowFocus();
    removeRowsLater(*rows_);
    const std::vector<ProfileInfo>& list = state_.profileList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        QWidget* shown = row(list[i], i == 0, i + 1 == list.size());
        rows_->addWidget(shown);
        shown->show(); // at once, not when the layout gets round to it
    }
    // New rows would join the end of the focus chain, after Done: Tab follows the sheet as it reads instead.
    chainTabStops(tabStopsInLayoutOrder(*this));
    // The rename field takes the focus of a row that opens its editor.
    if (focus && renamingID_ != focus->id) {
        restoreFocus(*focus);
    }
    rows_->activate();
    // The rest of the sheet is measured with the list at a height of its own choosing.
    const int rowsHeight = rows_->parentWidget()->sizeHint().height();
    scroll_->setFixedHeight(std::min(rowsHeight, maxListHeight));
    // The list is given a provisional height first, so that what remains is the height of
    // everything except the list.
    const int rest = sizeHint().height() - scroll_->minimumHeight();
    const QScreen* shownOn = screen();
    // With no screen known, the available height is unlimited and only maxListHeight and the rows
    // themselves bound the list.
    scroll_->setFixedHeight(listHeightFor(
        rowsHeight, rest, shownOn != nullptr ? shownOn->availableGeometry().height() : QWIDGETSIZE_MAX));
    if (QLayout* sheet = layout()) {
        sheet->activate();
    }
    keepOnScreen();
}

// The list is never taller than its rows. Otherwise it takes the room left on the screen after the
// frame and the rest of the sheet, capped at maxListHeight but never below shortestListHeight,
// even on a screen too short for it. For example, with 120 of rows below both limits, the list is
// 120 high whatever the room.
int ProfileManagerSheet::listHeightFor(int rowsHeight, int restHeight, int availableHeight) {
    const int room = availableHeight - windowFrameAllowance.height() - restHeight;
    return std::min(rowsHeight, std::max(std::min(room, maxListHeight), shortestListHeight));
}

// A sheet that grew with a new row moves up rather than take its buttons past the screen's bottom.
void ProfileManagerSheet::keepOnScreen() {
    const QScreen* shownOn = screen();
    if (!isVisible() || shownOn == nullptr) {
        return;
    }
    const QRect free = shownOn->availableGeometry();
    // The overflow is measured on the frame, title bar included. With the frame's bottom at 1090
    // and the free area's bottom at 1050, the overflow is 40 and the sheet moves up 40, but never
    // above the free area's top.
    const int overflow = frameGeometry().bottom() - free.bottom();
    if (overflow > 0) {
        move(x(), std::max(free.top(), y() - overflow));
    }
}

std::optional<ProfileManagerSheet::RowFocus> ProfileManagerSheet::rowFocus() const {
    const QWidget* focus = focusWidget();
    // The walk goes from the focused control up through its parents until it reaches the sheet.
    // The first ancestor named with the row prefix gives the profile id, the row's index in the
    // list and the focused control's name. With no focus, or focus outside the rows, the result is
    // empty.
    for (const QWidget* inside = focus; inside != nullptr && inside != this;
         inside = inside->parentWidget()) {
        if (inside->objectName().startsWith(rowPrefix)) {
            return RowFocus{inside->objectName().mid(rowPrefix.size()).toStdString(), rows_->indexOf(inside),
                            focus->objectName()};
        }
    }
    return std::nullopt;
}

// The control goes with its profile's row, wherever the row went; a profile gone (deleted, or renamed into
// a folder of a new name) leaves it to the row now in its place. The rename editor's controls, gone with the
// editor, hand the focus to Rename; one now disabled (Move Up at the top), to the next that takes it.
void ProfileManagerSheet::restoreFocus(const RowFocus& was) {
    QWidget* row = rows_->parentWidget()->findChild<QWidget*>(rowPrefix + text(was.id));
    if (row == nullptr && rows_->count() > 0) {
        // The index is clamped into the new list. If the last of five rows is deleted, was.row 4
        // becomes 3.
        row = rows_->itemAt(std::clamp(was.row, 0, rows_->count() - 1))->widget();
    }
    if (row == nullptr) {
        return;
    }
    std::vector<QWidget*> stops = tabStopsInLayoutOrder(*row);
    const auto named = [&stops](const QString& name) {
        return std::ranges::find_if(stops,
                                    [&name](const QWidget* stop) { return stop->objectName() == name; });
    };
    auto from = named(was.control);
    if (from == stops.end()) {
        from = named(QStringLiteral("rename"));
    }
    // From the control on, then from the start of the row.
    std::rotate(stops.begin(), from, stops.end());
    const auto target = std::ranges::find_if(stops, &QWidget::isEnabled);
    if (target != stops.end()) {
        (*target)->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* ProfileManagerSheet::row(const ProfileInfo& info, bool first, bool last) {
    const bool current = state_.currentProfileID() == info.id;
    QColor fill = Qt::transparent;
    // The highlight (0.22) takes precedence over the mark of the current profile (0.08).
    if (state_.highlightProfileID() == info.id) {
        fill = withAlpha(Theme::sky(), 0.22);
    } else if (current) {
        fill = withAlpha(Theme::sky(), 0.08);
    }
    auto* surface = new RowSurface(fill, rows_->parentWidget());
    surface->setObjectName(rowPrefix + text(info.id));
    auto* line = new QHBoxLayout(surface);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(10);

    auto* enabled = new Switch(surface);
    enabled->setObjectName(QStringLiteral("enabledSwitch"));
    enabled->setOnQuietly(info.enabled);
    enabled->setToolTip(QStringLiteral("Enabled profiles take part in the merged configuration."));
    // The switch has no caption: a screen reader names it by its profile.
    enabled->setAccessibleName(QStringLiteral("Enable ") + text(info.name));
    connect(enabled, &QAbstractButton::toggled, this,
            [this, id = info.id, name = info.name, shown = QPointer<Switch>(enabled)](bool on) {
                const auto stored = store_.setEnabled(on, id);
                changed();
                if (!stored) {
                    // A list that could not be read again either keeps its rows, this switch among them.
                    if (shown) {
                        shown->setOnQuietly(!on);
                    }
                    tellFailure(on ? "Could not enable the profile" : "Could not disable the profile",
                                "“" + name + "” stays " + (on ? "disabled" : "enabled") +
                                    ": the profile index cannot be written.",
                                stored.error());
                }
            });
    line->addWidget(enabled);
    // While renaming, the editor takes the room up to the buttons, its field giving way so that every
    // button of the row stays inside the sheet.
    if (renamingID_ == info.id) {
        line->addWidget(renameEditor(info, surface), 1);
    } else {
        line->addWidget(nameBlock(info, surface));
        line->addStretch(1);
    }

    const std::string& id = info.id;
    // A sole profile cannot be deleted; its trash button is disabled and says why.
    const bool onlyOne = state_.profileList().size() == 1;
    auto* up = iconButton("moveUp", Symbol::chevronUp,
                          QStringLiteral("Move up (higher wins trigger conflicts)."), !first, surface);
    connect(up, &QAbstractButton::clicked, this, [this, id] { moveProfile(id, true); });
    auto* down = iconButton("moveDown", Symbol::chevronDown, QStringLiteral("Move down."), !last, surface);
    connect(down, &QAbstractButton::clicked, this, [this, id] { moveProfile(id, false); });
    auto* rename =
        iconButton("rename", Symbol::pencil, QStringLiteral("Rename this profile."), true, surface);
    connect(rename, &QAbstractButton::clicked, this, [this, info] { startRename(info); });
    auto* duplicate = iconButton(
        "duplicate", Symbol::duplicate,
        QStringLiteral("Duplicate this profile (bindings, sequences, and scripts included)."), true, surface);
    connect(duplicate, &QAbstractButton::clicked, this, [this, id, name = info.name] {
        const auto copy = store_.duplicate(id);
        changed();
        if (!copy) {
            tellFailure("Duplicate failed", "“" + name + "” could not be duplicated.", copy.error());
        }
    });
    auto* exportOne = iconButton(
        "export", Symbol::share,
        text("Export this profile as a ." + extension + " file to share or back up."), true, surface);
    connect(exportOne, &QAbstractButton::clicked, this,
            [this, id, name = info.name] { runExportPanel(name, id); });
    auto* trash = iconButton("delete", Symbol::trash,
                             onlyOne ? QStringLiteral("The last remaining profile can't be deleted.")
                                     : QStringLiteral("Delete this profile…"),
                             !onlyOne, surface);
    // Only the request is recorded; the question and the deletion happen in askDelete through the
    // queued signal.
    connect(trash, &QAbstractButton::clicked, this, [this, id] { state_.setPendingDeleteID(id); });
    auto* group = new QHBoxLayout;
    group->setSpacing(2);
    for (QToolButton* button : {up, down, rename, duplicate, exportOne, trash}) {
        group->addWidget(button);
    }
    line->addLayout(group);
    return surface;
}

QWidget* ProfileManagerSheet::nameBlock(const ProfileInfo& info, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    auto* name = new QLabel(text(info.name), block);
    name->setObjectName(QStringLiteral("profileName"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(Theme::fontBodySemibold());
    QPalette palette = name->palette();
    // A disabled profile's name is dimmed to 0.45 opacity.
    palette.setColor(QPalette::WindowText, withAlpha(Theme::ink(), info.enabled ? 1.0 : 0.45));
    name->setPalette(palette);
    stack->addWidget(name);
    if (state_.currentProfileID() == info.id) {
        auto* marker = new QLabel(QStringLiteral("currently editing"), block);
        marker->setObjectName(QStringLiteral("currentlyEditing"));
        marker->setFont(Theme::fontCaption());
        QPalette sky = marker->palette();
        sky.setColor(QPalette::WindowText, Theme::sky());
        marker->setPalette(sky);
        stack->addWidget(marker);
    }
    return block;
}

QWidget* ProfileManagerSheet::renameEditor(const ProfileInfo&, QWidget* parent) {
    auto* editor = new QWidget(parent);
    auto* line = new QHBoxLayout(editor);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // The field starts from renameText_, not from the stored name, so a rebuild during a rename
    // keeps what has been typed; textEdited keeps renameText_ up to date.
    auto* field = new QLineEdit(renameText_, editor);
    field->setObjectName(QStringLiteral("renameField"));
    const QString prompt = QStringLiteral("Profile name");
    field->setPlaceholderText(prompt);
    field->setAccessibleName(prompt);
    field->setFixedHeight(22);
    field->setMinimumWidth(leastRenameWidth);
    field->setMaximumWidth(renameWidth);
    // A file dropped on the field is an import like anywhere else on the sheet, not its address as the name.
    field->setAcceptDrops(false);
    connect(field, &QLineEdit::textEdited, this, [this](const QString& typed) { renameText_ = typed; });
    connect(field, &QLineEdit::returnPressed, this, &ProfileManagerSheet::commitRename);
    QPushButton* save = compactButton(QStringLiteral("Save"), "renameSave", editor);
    connect(save, &QAbstractButton::clicked, this, &ProfileManagerSheet::commitRename);
    QPushButton* cancel = compactButton(QStringLiteral("Cancel"), "renameCancel", editor);
    connect(cancel, &QAbstractButton::clicked, this, &ProfileManagerSheet::cancelRename);
    line->addWidget(field, 1);
    line->addWidget(save);
    line->addWidget(cancel);
    line->addStretch(0);
    // Focus is taken here; rebuildRows then skips restoreFocus for the row whose editor is open,
    // so the field keeps it.
    field->setFocus();
    return editor;
}

void ProfileManagerSheet::startRename(const ProfileInfo& info) {
    // The editor opens with the current name; the rebuild puts it into this profile's row.
    renameText_ = text(info.name);
    renamingID_ = info.id;
    rebuildRows();
}

void ProfileManagerSheet::cancelRename() {
    renamingID_.reset();
    rebuildRows();
}

void ProfileManagerSheet::commitRename() {
    // Return in the field and the Save button both come here; once renamingID_ is cleared, a
    // second call does nothing.
    if (!renamingID_) {
        return;
    }
    // The id is copied and the rename state cleared before the state is asked, so the rebuild
    // shows the name block whether or not the rename succeeded.
    const std::string id = *renamingID_;
    renamingID_.reset();
    if (const auto renamed = state_.managerRename(id, renameText_.toStdString()); !renamed) {
        tellFailure("Could not rename the profile", "The profile keeps its name.", renamed.error());
    }
    rebuildRows();
}

// The pointer points into the state's list and is valid only until that list changes.
const ProfileInfo* ProfileManagerSheet::listed(const std::string& id) const {
    const auto& list = state_.profileList();
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const ProfileInfo& info) { return info.id == id; });
    return found != list.end() ? &*found : nullptr;
}

std::string ProfileManagerSheet::deleteMessage() const {
    const auto& pending = state_.pendingDeleteID();
    // With no pending request, or a pending id no longer listed, the message is empty.
    const ProfileInfo* info = pending ? listed(*pending) : nullptr;
    if (!info) {
        return {};
    }
    std::string message = "“" + info->name +
                          "” and everything it contains (bindings, recorded sequences, bundled scripts) will "
                          "be deleted. This cannot be undone.";
    if (state_.currentProfileID() == *pending) {
        message += "\n\nYou are currently editing this profile (unsaved changes will be lost).";
    }
    return message;
}

// This runs, queued, for every change of the pending id, including its clearing below, which
// returns here at once.
void ProfileManagerSheet::askDelete() {
    if (!state_.pendingDeleteID()) {
        return;
    }
    const ModalAnswer answer = dialogs_.ask({.title = "Delete profile?",
                                             .message = deleteMessage(),
                                             .buttons = {"Delete", "Cancel"},
                                             .destructive = true,
                                             .about = window()});
    // The request of the moment of the answer is the one confirmed.
    const std::optional<std::string> pending = state_.pendingDeleteID();
    // The request is cleared before deleting, whatever the answer; only the first button, Delete,
    // goes on to the deletion.
    state_.setPendingDeleteID(std::nullopt);
    if (answer.index != 0 || !pending) {
        return;
    }
    const ProfileInfo* info = listed(*pending);
    // A profile no longer listed is named by its id in the notice.
    const std::string name = info ? info->name : *pending;
    if (const auto deleted = state_.managerDelete(*pending); !deleted) {
        tellFailure("Could not delete the profile",
                    "“" + name + "” is still there, with everything it contains.", deleted.error());
    }
}

void ProfileManagerSheet::moveProfile(const std::string& id, bool up) {
    // changed() follows whether or not the move succeeded, so the list is read again either way.
    const auto moved = store_.move(id, up);
    changed();
    if (!moved) {
        tellFailure("Could not move the profile",
                    "The priority order stays as it was: the profile index cannot be written.",
                    moved.error());
    }
}

void ProfileManagerSheet::tellFailure(const std::string& title, const std::string& what,
                                      const std::string& reason) {
    // The reason is shaped into a sentence and follows the description after a blank line.
    tell(title, what + "\n\n" + asSentence(reason));
}

void ProfileManagerSheet::tell(const std::string& title, const std::string& message) {
    ModalQuestion notice = ModalQuestion::notice(title, message);
    // The notice is placed over this sheet; the delete question in askDelete is placed over the
    // sheet's window instead.
    notice.about = this;
    dialogs_.ask(notice);
}

void ProfileManagerSheet::importAndReport(const std::filesystem::path& file) {
    // reveal rereads the list, highlights the profile and keeps the manager open, so the profile
    // shown is visible in the list.
    const auto reveal = [this](const std::string& id) {
        changed();
        state_.setHighlightProfileID(id);
        state_.setManagingProfiles(true);
    };
    // Asks before anything is added and shows the duplicate and failure notices itself; the profile a
    // duplicate matches is highlighted before its notice.
    const auto result = ProfileImportQuestion::run(file, store_, dialogs_, reveal, this);
    // An empty result leaves nothing further to report here.
    if (!result) {
        return;
    }
    using ImportResult = ProfileInterchange::ImportResult;
    std::visit(Overloaded{
                   [&](const ImportResult::Added& added) {
                       // Only an added profile is revealed and announced here; the other outcomes
                       // were already reported during the question.
                       reveal(added.id);
                       tell("Profile added",
                            "“" + added.name + "” was added, enabled, at the bottom of the priority list.");
                   },
                   [](const ImportResult::Duplicate&) {},
                   [](const ImportResult::Invalid&) {},
               },
               result->outcome);
}

bool ProfileManagerSheet::handleDrop(const QList<QUrl>& urls) {
    // Each local file is handled in turn, each with its own questions and notices; other addresses
    // are skipped.
    bool taken = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        taken = true;
        std::filesystem::path file = url.toLocalFile().toStdString();
        // A folder's address may end in a slash: the folder is named all the same.
        if (!file.has_filename()) {
            file = file.parent_path();
        }
        std::string suffix = file.extension().string();
        // The suffix is lower-cased before it is compared, so an upper-case suffix matches too.
        std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (suffix == "." + extension) {
            importAndReport(file);
        } else {
            tell("Not a profile", "“" + file.filename().string() + "” isn't a ." + extension + " file.");
        }
    }
    // True when any local file was among the addresses, whether or not it imported.
    return taken;
}

void ProfileManagerSheet::runImportPanel() {
    // A cancelled panel gives no file and nothing happens.
    const auto file = files_.chooseToOpen(
        {.title = "Import Profile", .folder = {}, .proposedName = {}, .suffixes = {extension}});
    if (file) {
        importAndReport(*file);
    }
}

void ProfileManagerSheet::runExportPanel(const std::string& name, const std::optional<std::string>& id) {
    const auto destination = files_.chooseToSave({.title = "Export Profile",
                                                  .folder = {},
                                                  .proposedName = name + "." + extension,
                                                  .suffixes = {extension}});
    if (!destination) {
        return;
    }
    // An id exports that one profile; no id exports the combined configuration.
    const auto written = id ? ProfileInterchange::exportProfile(*id, *destination, store_)
                            : ProfileInterchange::exportCombined(*destination, store_);
    if (!written) {
        tellFailure("Export failed", "The profile could not be written to " + destination->string() + ".",
                    written.error());
    }
}

void ProfileManagerSheet::setDropTargeted(bool on) {
    dropTargeted_ = on;
    // The overlay is sized to the whole sheet each time, since the sheet's height changes with its
    // rows, and raised above rows added after it.
    if (auto* overlay = findChild<QWidget*>(QStringLiteral("dropOverlay"))) {
        overlay->setGeometry(rect());
        overlay->setVisible(on);
        overlay->raise();
    }
}

void ProfileManagerSheet::dragEnterEvent(QDragEnterEvent* event) {
    // Only files: links to web pages are nothing the sheet could import.
    if (holdsLocalFile(event->mimeData()->urls())) {
        setDropTargeted(true);
        event->acceptProposedAction();
    }
}

void ProfileManagerSheet::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false);
    QDialog::dragLeaveEvent(event);
}

void ProfileManagerSheet::dropEvent(QDropEvent* event) {
    // The overlay is hidden before anything else, whether or not the drop is taken.
    setDropTargeted(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!holdsLocalFile(urls)) {
        return;
    }
    event->acceptProposedAction();
    // The questions and notices wait for answers, which must not happen inside the desktop's drag.
    QMetaObject::invokeMethod(
        this, [this, urls] { handleDrop(urls); }, Qt::QueuedConnection);
}

} // namespace fw
