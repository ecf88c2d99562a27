/*
 * Finds the height beside which a field's caption should stand. It searches the control's layouts
 * depth first for the first widget shown and takes its middle. When no widget is shown, or the
 * control has no layout, it takes the control's own middle.
 */
#include "editor/views/FieldControl.h"

#include <QLayout>

namespace fw {

namespace {

// The first widget shown, in the order the layouts hold them.
const QWidget* firstShown(const QLayout& layout) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        // Hidden widgets are passed over. Items such as stretches have neither a widget nor a
        // layout, so they are skipped.
        if (const QWidget* widget = item->widget(); widget != nullptr && !widget->isHidden()) {
            return widget;
        }
        if (const QLayout* inner = item->layout(); inner != nullptr) {
            if (const QWidget* found = firstShown(*inner); found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

int FieldControl::firstLineMiddle() const {
    const QWidget* first = layout() != nullptr ? firstShown(*layout()) : nullptr;
    return first != nullptr ? first->y() + first->height() / 2 : height() / 2;
}

} // namespace fw
