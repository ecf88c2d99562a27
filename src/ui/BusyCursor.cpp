/*
 * Each guard pushes one override cursor and pops exactly one on destruction.
 */
#include "ui/BusyCursor.h"

#include <QApplication>

namespace fw {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace fw
