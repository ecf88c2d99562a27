#include "editor/views/BindingsTable.h"

#include "editor/views/BindingsTableDelegate.h"
#include "editor/views/MenuPresenter.h"
#include "ui/FocusRing.h"
#include "ui/Theme.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace fw {

namespace {

using Model = BindingsTableModel;

struct ColumnWidth {
    int width;
    bool grows; // takes an equal share of the room left over, never narrower than its width
};

// Cell widths; the space between two cells comes on top.
constexpr ColumnWidth columnWidths[Model::ColumnCount] = {
    {24, false}, {110, false}, {92, false}, {100, false}, {150, true}, {200, false}, {220, true},
};
constexpr int cellSpacing = 2 * BindingsTableDelegate::cellInset;

} // namespace

BindingsTable::BindingsTable(MenuPresenter& menus, Callbacks callbacks, QWidget* parent)
    : QTableView(parent)
    , menus_(menus)
    , callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("bindingsTable"));
    setAccessibleName(QStringLiteral("Bindings"));
    setModel(&model_);
    setItemDelegate(new BindingsTableDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(cellHeight + rowSpacing);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Rows are chosen whole with the arrows; Tab walking the cells would hold the keyboard in the list.
    setTabKeyNavigation(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrap(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    // The delegate draws the selection itself, paler than the style's.
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
    }
    setPalette(palette);
    setColumnHidden(Model::profile, true);
    layOutColumns();
    // Rows are clicked on the viewport, which is where the list holds its pointer.
    FocusRing::followPointer(*this);
    FocusRing::followPointer(*viewport());
}

void BindingsTable::update(std::vector<EditorState::RowModel> rows, const std::optional<Uuid>& selection) {
    syncing_ = true;
    model_.refresh(std::move(rows));
    const bool showProfile = model_.anyFromProfile();
    if (isColumnHidden(Model::profile) == showProfile) {
        setColumnHidden(Model::profile, !showProfile);
        layOutColumns();
    }
    syncing_ = false;
    select(selection);
}

bool BindingsTable::updateRows(std::vector<EditorState::RowModel> rows) {
    return model_.replace(std::move(rows));
}

void BindingsTable::select(const std::optional<Uuid>& selection) {
    syncing_ = true;
    const std::optional<int> wanted = selection ? model_.rowOf(*selection) : std::nullopt;
    if (!wanted) {
        clearSelection();
    } else if (selectedRow() != wanted) {
        selectRow(*wanted);
        // A binding selected elsewhere, a new one at the end for instance, comes into view.
        scrollTo(model_.index(*wanted, 0));
    }
    syncing_ = false;
    if (onGeometry_) {
        onGeometry_();
    }
}

void BindingsTable::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (syncing_) {
        return;
    }
    if (const auto chosen = selectedRow(); chosen && callbacks_.onSelect) {
        if (const auto* row = model_.row(*chosen)) {
            callbacks_.onSelect(row->id);
        }
    }
}

QItemSelectionModel::SelectionFlags BindingsTable::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // The editor keeps its binding when the list would be left with none, by a click below the last row or a
    // Ctrl-click on the selected one: its row stays lit while its cards stay open below, so that Duplicate
    // and Remove plainly act on the row they will change.
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (!index.isValid() || !command.testFlag(QItemSelectionModel::Select)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void BindingsTable::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The selected row looks the same whether the list holds the focus: a person tabbing in needs the ring to
    // know that the arrows now choose a binding.
    if (FocusRing::shows(*this)) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = FocusRing::width / 2;
        FocusRing::paint(painter, QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset), 6,
                         Theme::ink());
    }
}

void BindingsTable::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    // The checkbox asks for the change and leaves the selection alone; it redraws when the rows come back.
    if (event->button() == Qt::LeftButton && at.isValid() && at.column() == Model::on) {
        toggleRow(at.row());
        event->accept();
        return;
    }
    // A right click asks for its row's menu and nothing else: the binding being edited stays selected, so
    // that disabling or removing another row from its menu leaves the detail where the person works.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

std::optional<int> BindingsTable::selectedRow() const {
    const QModelIndexList chosen = selectionModel()->selectedRows();
    return chosen.size() == 1 ? std::optional(chosen.front().row()) : std::nullopt;
}

void BindingsTable::keyPressEvent(QKeyEvent* event) {
    const std::optional<int> selected = selectedRow();
    // Space toggles the selected row's checkbox, as it toggles a checkbox that holds the focus; without a
    // selected row it selects the current one, as in any list.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && selected) {
        toggleRow(*selected);
        event->accept();
        return;
    }
    // The desktop sends the menu key on as a request for the menu, but not Shift+F10, which keyboards
    // without a menu key offer in its place.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier && selected) {
        if (const auto* row = model_.row(*selected)) {
            showMenu(*row);
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BindingsTable::toggleRow(int at) const {
    if (const auto* row = model_.row(at); row != nullptr && callbacks_.onToggle) {
        callbacks_.onToggle(row->id, !row->enabled);
    }
}

void BindingsTable::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // Asked for from the keyboard, the menu is the selected row's, wherever the pointer rests.
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    const auto* row = model_.row(byKey ? selectedRow().value_or(-1) : rowAt(event->pos().y()));
    if (row == nullptr) {
        return;
    }
    showMenu(*row);
}

void BindingsTable::showMenu(const EditorState::RowModel& row) {
    const std::string toggle = "toggle", duplicate = "duplicate", remove = "remove";
    std::vector<PopupOption> options{
        {toggle, row.enabled ? "Disable" : "Enable"},
        {duplicate, "Duplicate"},
        PopupOption::line(),
        {remove, "Remove"},
    };
    // The menu names its binding by id: rows may have changed by the time an entry is chosen.
    menus_.present(std::move(options), std::nullopt,
                   [this, id = row.id, toggle, duplicate](const std::string& value) {
                       withRow(id, [&](const EditorState::RowModel& now) {
                           if (value == toggle && callbacks_.onToggle) {
                               callbacks_.onToggle(now.id, !now.enabled);
                           } else if (value == duplicate && callbacks_.onDuplicate) {
                               callbacks_.onDuplicate(now.id);
                           } else if (value != toggle && value != duplicate && callbacks_.onRemove) {
                               callbacks_.onRemove(now.id);
                           }
                       });
                   });
}

void BindingsTable::withRow(const Uuid& id,
                            const std::function<void(const EditorState::RowModel&)>& act) const {
    if (const std::optional<int> at = model_.rowOf(id)) {
        act(*model_.row(*at));
    }
}

void BindingsTable::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    layOutColumns();
    if (onGeometry_) {
        onGeometry_();
    }
}

void BindingsTable::layOutColumns() {
    int fixed = 0, growing = 0;
    for (int c = 0; c < Model::ColumnCount; ++c) {
        if (!isColumnHidden(c)) {
            fixed += columnWidths[c].width + cellSpacing;
            growing += columnWidths[c].grows ? 1 : 0;
        }
    }
    const int extra = std::max(0, viewport()->width() - fixed);
    for (int c = 0; c < Model::ColumnCount; ++c) {
        const int share = columnWidths[c].grows ? extra / growing : 0;
        setColumnWidth(c, columnWidths[c].width + cellSpacing + share);
    }
}

QRect BindingsTable::span(std::initializer_list<BindingsTableModel::Column> columns, const QRect& row) const {
    QRect united;
    for (const auto column : columns) {
        if (!isColumnHidden(column) && columnWidth(column) > 0) {
            united |= QRect(columnViewportPosition(column), row.y(), columnWidth(column), row.height());
        }
    }
    return united;
}

TableTourRects BindingsTable::tourRects() const {
    if (model_.rowCount() == 0) {
        return {};
    }
    const QRect row(0, rowViewportPosition(0), viewport()->width(), rowHeight(0));
    if (row.isEmpty()) {
        return {};
    }
    const QPoint offset = viewport()->pos();
    TableTourRects rects{
        {TableTourTarget::bindingRow, row},
        {TableTourTarget::selectBinding, row},
        {TableTourTarget::bindingToggle, span({Model::on}, row)},
        {TableTourTarget::bindingTrigger,
         span({Model::name, Model::device, Model::profile, Model::trigger}, row)},
        {TableTourTarget::bindingAction, span({Model::actionName, Model::actionText}, row)},
    };
    std::erase_if(rects, [](const auto& entry) { return entry.second.isNull(); });
    for (auto& [target, rect] : rects) {
        rect.translate(offset);
    }
    return rects;
}

} // namespace fw
