/*
 * Checks that onboardingTableRows reads a table's first row and reports each column span as a
 * rectangle in the outer widget's coordinates, keyed by onboarding target. The fixture fixes the
 * geometry so every expected rectangle is an offset from origin.
 */
#include "ui/OnboardingTableRows.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A list holding a table of four columns 40, 100, 60 and 120 wide, rows 20 high, under a header, without
// grid lines (which a cell's rectangle leaves out).
class OnboardingTableRowsTest : public testing::Test {
protected:
    OnboardingTableRowsTest() {
        list.resize(500, 300);
        auto* layout = new QVBoxLayout(&list);
        layout->setContentsMargins(10, 30, 10, 10);
        layout->addWidget(table);
        table->setModel(&model);
        table->verticalHeader()->hide();
        table->setShowGrid(false);
        table->verticalHeader()->setDefaultSectionSize(20);
        for (const auto& [column, width] : {std::pair{0, 40}, {1, 100}, {2, 60}, {3, 120}}) {
            table->setColumnWidth(column, width);
        }
        list.show();
        // Taken after show(), once the layout's 10 and 30 margins, the frame and the header have
        // placed the viewport, so a row's cells start exactly here.
        origin = table->viewport()->mapTo(&list, QPoint(0, 0));
    }

    QWidget list;
    QTableView* table = new QTableView(&list);
    QStandardItemModel model{3, 4};
    // Trigger spans columns 1 and 2, so hiding one of them shortens the trigger's rectangle
    // instead of dropping it.
    const OnboardingTableColumns columns{.toggle = 0, .trigger = {1, 2}, .action = {3}};
    QPoint origin;
};

TEST_F(OnboardingTableRowsTest, TheFirstRowAndItsColumnSpansAreMeasuredFromTheList) {
    table->setColumnHidden(2, true);
    const OnboardingSubRects rows = onboardingTableRows(*table, list, columns);
    const auto at = [&](double x, double width) {
        return OnboardingSubRect{OnboardingTarget::bindingsList,
                                 QRectF(origin.x() + x, origin.y(), width, 20)};
    };
    // With column 2 hidden the row is 40 + 100 + 120 = 260 wide, the trigger keeps only column 1's
    // 100 at x 40, and the action starts at 40 + 100 = 140.
    EXPECT_EQ(rows, (OnboardingSubRects{{OnboardingTarget::bindingRow, at(0, 260)},
                                        {OnboardingTarget::selectBinding, at(0, 260)},
                                        {OnboardingTarget::bindingToggle, at(0, 40)},
                                        {OnboardingTarget::bindingTrigger, at(40, 100)},
                                        {OnboardingTarget::bindingAction, at(140, 120)}}));
}

TEST_F(OnboardingTableRowsTest, AnEmptyTableOrHiddenColumnsReportNothing) {
    table->setColumnHidden(3, true);
    EXPECT_EQ(onboardingTableRows(*table, list, columns).count(OnboardingTarget::bindingAction), 0u);
    // With no rows there is no first row to measure, so no target is reported at all.
    model.setRowCount(0);
    EXPECT_TRUE(onboardingTableRows(*table, list, columns).empty());
}

} // namespace
} // namespace fw
