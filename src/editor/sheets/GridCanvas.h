#pragma once

#include "editor/model/GridEditing.h"
#include "profiles/GridSpec.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace fw {

class GridPicture;

// The grid editor's drawing of the working grid: numbered cells and a line per divider, whose grab zones
// drag the divider along with the pointer. It reports each dragged grid and shows whatever it is given.
// Main thread.
class GridCanvas final : public QWidget {
public:
    GridCanvas(std::function<void(GridSpec)> onDrag, QWidget* parent = nullptr);

    void setGrid(GridSpec grid);
    // The 1-based zone drawn highlighted; a number outside the grid highlights nothing.
    void setHighlightZone(std::optional<std::int64_t> zone);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Size canvasSize() const;
    void drawZoneNumbers(QPainter& painter, const GridPicture& picture) const;
    void drawDividerLines(QPainter& painter, const std::vector<double>& dividers,
                          gridEditing::Axis axis) const;

    std::function<void(GridSpec)> onDrag_;
    GridSpec grid_;
    std::optional<std::int64_t> highlightZone_;
    std::optional<gridEditing::Divider> pressed_;
    Point pressAt_;
    bool dragging_ = false;
};

} // namespace fw
