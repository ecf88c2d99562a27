#include "editor/views/GridThumbnail.h"

#include "editor/views/GridPicture.h"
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
    const GridPicture picture(grid_, size());
    picture.fillCells(painter, atOpacity(Theme::ink(), 0.06), atOpacity(Theme::sky(), 0.3), highlight_);
    picture.strokeEdges(painter, atOpacity(Theme::ink(), 0.22), 0.5);
}

} // namespace fw
