#pragma once

#include <vector>

class QWidget;

namespace fw {

// The controls Tab stops at inside `root`, in the order its layouts place them, which is the order a person
// reads them in. Widgets the editor builds later land at the end of the window's focus chain, wherever they
// show, so the chain alone would jump about. Hidden widgets and what they hold are left out. Main thread.
std::vector<QWidget*> tabStopsInLayoutOrder(const QWidget& root);

// Puts each stop right after the one before it; the first keeps its place in the focus chain.
void chainTabStops(const std::vector<QWidget*>& stops);

} // namespace fw
