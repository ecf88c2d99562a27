#include "editor/views/TabStops.h"

#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace fw {

namespace {

void collect(const QLayout& layout, std::vector<QWidget*>& stops);

void collect(QWidget& widget, std::vector<QWidget*>& stops) {
    // A widget just added to a shown layout is shown a moment later: only one hidden on purpose is left out.
    const bool hiddenOnPurpose = widget.isHidden() && widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (hiddenOnPurpose || widget.isWindow()) {
        return;
    }
    if ((widget.focusPolicy() & Qt::TabFocus) != 0) {
        stops.push_back(&widget);
    }
    if (const QLayout* layout = widget.layout()) {
        collect(*layout, stops);
    }
    // A scroll area holds its content outside any layout; the content reads where the area stands.
    if (const auto* area = qobject_cast<const QScrollArea*>(&widget); area && area->widget()) {
        collect(*area->widget(), stops);
    }
}

void collect(const QLayout& layout, std::vector<QWidget*>& stops) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QWidget* widget = item->widget()) {
            collect(*widget, stops);
        } else if (const QLayout* inner = item->layout()) {
            collect(*inner, stops);
        }
    }
}

} // namespace

std::vector<QWidget*> tabStopsInLayoutOrder(const QWidget& root) {
    std::vector<QWidget*> stops;
    if (const QLayout* layout = root.layout()) {
        collect(*layout, stops);
    }
    return stops;
}

void chainTabStops(const std::vector<QWidget*>& stops) {
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    }
}

} // namespace fw
