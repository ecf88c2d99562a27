#pragma once

#include "editor/model/EditorState.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace fw {

// The rows of the bindings list as a Qt table: its own copy of the editor state's rows, replaced by
// refresh(). Each cell answers its text, tooltip, colour and font, what a screen reader says of it, plus the
// roles the delegate draws pills, checkboxes and dimmed rows from. Main thread.
class BindingsTableModel final : public QAbstractTableModel {
public:
    enum Column { on, name, device, profile, trigger, actionName, actionText, ColumnCount };
    enum Role {
        RowOpacityRole = Qt::UserRole + 1, // double: 1 for an enabled binding, dimmed for a disabled one
        PillColourRole,                    // QColor of a pill cell; absent for plain cells
        EnabledRole,                       // bool: the binding is switched on
    };
    static constexpr double disabledOpacity = 0.45;

    explicit BindingsTableModel(QObject* parent = nullptr);

    // Takes the new rows: the same ids in the same order change only the rows whose content differs;
    // anything else resets the table. A change of selection alone changes nothing.
    void refresh(std::vector<EditorState::RowModel> next);
    // Takes these rows in the places of the rows with their ids, changing only those whose content differs.
    // False, with nothing changed, when one of them is not in the table.
    bool replace(std::vector<EditorState::RowModel> changed);
    const std::vector<EditorState::RowModel>& rows() const { return rows_; }
    // The row at a table row, if there is one.
    const EditorState::RowModel* row(int index) const;
    std::optional<int> rowOf(const Uuid& id) const;
    // Whether any row comes from another profile, which is when the profile column shows.
    bool anyFromProfile() const;

    // Everything a row shows is equal; selection is not part of it.
    static bool contentEqual(const EditorState::RowModel& a, const EditorState::RowModel& b);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The columns' titles: the list shows no header, but a screen reader names the column of a cell.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<EditorState::RowModel> rows_;
};

} // namespace fw
