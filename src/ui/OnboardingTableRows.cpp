/*
 * Measures the tour's targets in the bindings table's first row, each stored as a rectangle in the
 * coordinates of the widget marked bindingsList. onboardingTableRows lists every model column for
 * the whole-row span, then asks span once per target for the union of that target's first-row
 * cells. A target whose columns are all hidden or out of range gets no entry.
 */
#include "ui/OnboardingTableRows.h"

#include <QTableView>

namespace fw {

namespace {

// The first row's cells of the shown columns among these, as one rectangle in the list's coordinates.
std::optional<QRectF> span(const QTableView& table, const QWidget& list, const std::vector<int>& columns) {
    QRect united;
    for (const int column : columns) {
        if (column < 0 || column >= table.model()->columnCount() || table.isColumnHidden(column)) {
            continue;
        }
        united = united.united(table.visualRect(table.model()->index(0, column)));
    }
    // When no column counted, united stays a null QRect, so that target yields nothing.
    if (united.isEmpty()) {
        return std::nullopt;
    }
    // visualRect gives viewport coordinates; mapTo only shifts the corner into the list's, so the
    // size carries over as it is.
    return QRectF(QRect(table.viewport()->mapTo(&list, united.topLeft()), united.size()));
}

} // namespace

OnboardingSubRects onboardingTableRows(const QTableView& table, const QWidget& list,
                                       const OnboardingTableColumns& columns) {
    OnboardingSubRects rows;
    if (table.model() == nullptr || table.model()->rowCount() == 0) {
        return rows;
    }
    std::vector<int> all(static_cast<std::size_t>(table.model()->columnCount()));
    for (int column = 0; column < table.model()->columnCount(); ++column) {
        all[static_cast<std::size_t>(column)] = column;
    }
    const auto add = [&](OnboardingTarget target, const std::optional<QRectF>& rect) {
        if (rect) {
            // Each rectangle is recorded as a part of bindingsList, the widget the rectangles are
            // measured from.
            rows.insert_or_assign(target, OnboardingSubRect{OnboardingTarget::bindingsList, *rect});
        }
    };
    const auto row = span(table, list, all);
    add(OnboardingTarget::bindingRow, row);
    add(OnboardingTarget::selectBinding, row);
    add(OnboardingTarget::bindingToggle, span(table, list, {columns.toggle}));
    add(OnboardingTarget::bindingTrigger, span(table, list, columns.trigger));
    add(OnboardingTarget::bindingAction, span(table, list, columns.action));
    return rows;
}

} // namespace fw
