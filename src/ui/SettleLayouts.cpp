#include "ui/SettleLayouts.h"

#include <QLayout>
#include <QWidget>

namespace fw {

void settleLayouts(QWidget& top) {
    // Depth first, each parent before its children: read backwards, every widget comes before the ones
    // holding it, whose layouts then see its new size.
    const QList<QWidget*> inside = top.findChildren<QWidget*>();
    for (auto widget = inside.crbegin(); widget != inside.crend(); ++widget) {
        if (QLayout* layout = (*widget)->layout()) {
            layout->activate();
        }
    }
    if (QLayout* layout = top.layout()) {
        layout->activate();
    }
}

} // namespace fw
