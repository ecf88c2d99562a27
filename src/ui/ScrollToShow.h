#pragma once

class QRect;
class QScrollArea;

namespace fw {

// Where a view that starts at `offset` and is `view` long goes to show the span [start, start + length):
// the nearest place that shows all of it, or, for a span longer than the view, that the span fills.
// A span already shown that way keeps the view where it is.
int scrolledToShow(int offset, int view, int start, int length);

// Scrolls the area the least, on both axes, that shows this part of its widget (in the widget's
// coordinates) as whole as the area can. Main thread.
void scrollToShow(QScrollArea& area, const QRect& part);

} // namespace fw
