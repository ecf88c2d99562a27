#pragma once

#include "editor/views/BindingsTableModel.h"

#include <QTableView>
#include <functional>
#include <map>

namespace fw {

class MenuPresenter;

// The parts of the list's first row the guided tour points at.
enum class TableTourTarget { bindingRow, selectBinding, bindingToggle, bindingTrigger, bindingAction };
using TableTourRects = std::map<TableTourTarget, QRect>;

// The bindings list: one row per binding it is given, a checkbox that asks to switch a binding on or off
// (Space does so for the selected row), and a context menu to disable or enable, duplicate or remove one,
// which the keyboard opens for the selected row. It never changes the editor state itself: what the user
// does leaves through the callbacks, and a selection it makes itself while showing new rows is never
// reported back. Main thread.
class BindingsTable final : public QTableView {
public:
    struct Callbacks {
        std::function<void(const Uuid&)> onSelect;
        std::function<void(const Uuid&, bool on)> onToggle;
        std::function<void(const Uuid&)> onDuplicate;
        std::function<void(const Uuid&)> onRemove;
    };
    static constexpr int cellHeight = 24;
    static constexpr int rowSpacing = 4;

    BindingsTable(MenuPresenter& menus, Callbacks callbacks, QWidget* parent = nullptr);

    // Shows the rows and selects the row of the selected binding, or none when it is not among them.
    void update(std::vector<EditorState::RowModel> rows, const std::optional<Uuid>& selection);
    // Shows these rows in the places of the rows with their ids; false, with nothing changed, when one of
    // them is not shown.
    bool updateRows(std::vector<EditorState::RowModel> rows);
    // Selects the row of the binding, or none when it is not shown, and brings it into view.
    void select(const std::optional<Uuid>& selection);
    const BindingsTableModel& rows() const { return model_; }

    // Where the first row and its cell groups lie, in this view's coordinates; empty without rows.
    TableTourRects tourRects() const;
    // Called after every update and resize, whatever the rectangles are.
    void setOnGeometry(std::function<void()> onGeometry) { onGeometry_ = std::move(onGeometry); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void layOutColumns();
    // Asks to switch the binding of this table row on or off; nothing when there is no such row.
    void toggleRow(int row) const;
    std::optional<int> selectedRow() const;
    void showMenu(const EditorState::RowModel& row);
    // Runs an action on the row of this binding as it is now; nothing when it has gone.
    void withRow(const Uuid& id, const std::function<void(const EditorState::RowModel&)>& act) const;
    QRect span(std::initializer_list<BindingsTableModel::Column> columns, const QRect& row) const;

    MenuPresenter& menus_;
    Callbacks callbacks_;
    BindingsTableModel model_;
    bool syncing_ = false;
    std::function<void()> onGeometry_;
};

} // namespace fw
