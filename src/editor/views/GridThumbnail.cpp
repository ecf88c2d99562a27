#include "editor/views/GridThumbnail.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QPainter>

namespace fw {

GridThumbnail::GridThumbnail(QWidget* parent)
    : QWidget(parent)
    , grid_(GridSpec::default_()) {
    setObjectName(QStringLiteral("gridThumbnail"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GridThumbnail::show(const GridSpec& grid, std::optional<std::int64_t> highlight) {
    if (grid_ == grid && highlight_ == highlight) {
        return;
    }
    grid_ = grid;
    highlight_ = highlight;
    update();
}

void GridThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(atOpacity(Theme::ink(), 0.22), 0.5));
    const Rect area(0, 0, width(), height());
    for (std::int64_t zone = 1; zone <= grid_.zoneCount(); ++zone) {
        const Rect cell = *grid_.rect(zone, area);
        const QRectF box(cell.minX(), cell.minY(), std::max(0.0, cell.width()), std::max(0.0, cell.height()));
        painter.setBrush(highlight_ == zone ? atOpacity(Theme::sky(), 0.3) : atOpacity(Theme::ink(), 0.06));
        painter.drawRect(box);
    }
}

} // namespace fw
