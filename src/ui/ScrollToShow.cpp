#include "ui/ScrollToShow.h"

#include <QScrollArea>
#include <QScrollBar>

namespace fw {

int scrolledToShow(int offset, int view, int start, int length) {
    const int end = start + length;
    const bool fits = length <= view;
    // The edge that must be in view: a span that fits shows its start first, a longer one fills the view.
    if (fits ? start < offset : start > offset) {
        return start;
    }
    if (fits ? end > offset + view : end < offset + view) {
        return end - view;
    }
    return offset;
}

void scrollToShow(QScrollArea& area, const QRect& part) {
    const QSize view = area.viewport()->size();
    QScrollBar& across = *area.horizontalScrollBar();
    QScrollBar& down = *area.verticalScrollBar();
    across.setValue(scrolledToShow(across.value(), view.width(), part.left(), part.width()));
    down.setValue(scrolledToShow(down.value(), view.height(), part.top(), part.height()));
}

} // namespace fw
