#pragma once

#include "ui/OnboardingAnchors.h"

#include <vector>

class QTableView;
class QWidget;

namespace fw {

// Which columns of the bindings table the tour's row targets span, by model column.
struct OnboardingTableColumns {
    int toggle = 0;           // the "on" column
    std::vector<int> trigger; // name, device, profile, trigger
    std::vector<int> action;  // action name, action text
};

// The tour's targets in the first row of the bindings table, measured from the widget marked bindingsList
// (which holds the table): the whole row for bindingRow and selectBinding, the toggle's cell, and the span
// of the trigger's and the action's columns that are shown. None while the table has no rows. Main thread.
OnboardingSubRects onboardingTableRows(const QTableView& table, const QWidget& list,
                                       const OnboardingTableColumns& columns);

} // namespace fw
