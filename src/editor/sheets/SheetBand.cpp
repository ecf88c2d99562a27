#include "editor/sheets/SheetBand.h"

#include <QPainter>

namespace fw {

SheetBand::SheetBand(QColor fill, std::optional<QColor> topLine, QWidget* parent)
    : QWidget(parent)
    , fill_(fill)
    , topLine_(topLine) {}

void SheetBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    if (topLine_) {
        painter.fillRect(QRect(0, 0, width(), 1), *topLine_);
    }
}

} // namespace fw
