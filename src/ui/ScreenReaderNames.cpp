/*
 * Names the keyboard-reachable controls of a cell that have no accessible name, checking the cell
 * itself first, then every descendant.
 */
#include "ui/ScreenReaderNames.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QWidget>

namespace fw {

namespace {

bool nameless(QWidget& control) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&control);
    // A control without an accessible interface counts as named, and a name of only spaces counts
    // as none.
    return spoken != nullptr && spoken->text(QAccessible::Name).trimmed().isEmpty();
}

} // namespace

void nameByCaption(QWidget& cell, const QString& caption) {
    QList<QWidget*> controls = cell.findChildren<QWidget*>();
    controls.prepend(&cell);
    for (QWidget* control : controls) {
        if ((control->focusPolicy() & Qt::TabFocus) == 0 || !nameless(*control)) {
            continue;
        }
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        // A textless button without a tooltip falls back to the caption.
        const bool drawnAlone = button != nullptr && button->text().isEmpty() && !button->toolTip().isEmpty();
        control->setAccessibleName(drawnAlone ? button->toolTip() : caption);
    }
}

} // namespace fw
