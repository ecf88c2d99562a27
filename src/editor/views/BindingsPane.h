#pragma once

#include "editor/views/BindingDetailPane.h"
#include "editor/views/BindingsTable.h"

#include <QWidget>
#include <array>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace fw {

class EditorSignals;
class FilterChip;
class MenuPresenter;

// The bindings tab: a card with the device filter chips, the bindings list and the Add, Duplicate and
// Remove buttons, above the detail pane of the selected binding. It follows the editor state, changes the
// list only through the state's operations, and keeps the first row's rectangles for the guided tour.
// Main thread.
class BindingsPane final : public QWidget {
public:
    struct Hooks {
        // The user chose a binding in the list (the guided tour waits for it).
        std::function<void()> bindingSelected{};
        // The tour rectangles changed.
        std::function<void()> rowRectsChanged{};
    };

    BindingsPane(EditorSignals& changes, const EditorSchema& schema,
                 BindingDetailPane::SystemGestureCheck systemGestureConflict, MenuPresenter& menus,
                 Hooks hooks, QWidget* parent = nullptr);

    // The first row's rectangles, relative to the framed list (the widget named "bindingsList").
    const TableTourRects& rowRects() const { return rowRects_; }
    // Scrolls the list's first row into view, for the tour to point at, and measures it again.
    void revealFirstRow();
    BindingsTable& table() const { return *table_; }
    BindingDetailPane& detail() const { return *detail_; }

    // The list keeps at least this many rows in view, the detail pane giving way down to its least height;
    // only on a screen too short for the cards to show a few rows of fields beside them does the list give
    // up rows, down to its fewest.
    static constexpr int leastRows = 5;
    static constexpr int fewestRows = 3;

    // The detail pane's height in a pane this tall, beside a list card this tall with its least and with its
    // fewest rows: full where there is room; else what is left beside the least rows, down to the height
    // that keeps a few rows of fields on the cards (`detailShort`); below that the list gives up rows first,
    // and then the cards give way, down to the detail pane's least.
    static int detailHeightFor(int paneHeight, int listAtLeastRows, int listAtFewestRows, int detailLeast,
                               int detailShort);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildListCard(MenuPresenter& menus);
    QWidget* buildChipRow();
    QWidget* buildButtonRow();
    // Redraws what the changes heard since the last redraw touched; a change made while redrawing redraws
    // once more afterwards.
    void changed();
    void refresh();
    // The rows of the bindings the state names; all rows when it names none or a named one moved in or out
    // of the filter.
    void refreshRows();
    void setCounts(const std::map<DeviceFilter, std::size_t>& counts);
    void updateRowRects();
    // The detail pane's height for the pane's own: full while the list keeps its least rows beside it.
    void fitDetail();

    EditorState& state_;
    Hooks hooks_;
    std::array<FilterChip*, 5> chips_{};
    QWidget* listCard_ = nullptr;
    QWidget* listFrame_ = nullptr;
    QLabel* loadFailure_ = nullptr;
    BindingsTable* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* duplicate_ = nullptr;
    QPushButton* remove_ = nullptr;
    BindingDetailPane* detail_;
    TableTourRects rowRects_;
    // What the changes heard since the last redraw touched.
    struct Pending {
        bool allRows = false;
        std::vector<Uuid> rows;
        bool selection = false;
        bool other = false;

        bool any() const { return allRows || !rows.empty() || selection || other; }
    };
    Pending pending_;
    bool refreshing_ = false;
};

} // namespace fw
