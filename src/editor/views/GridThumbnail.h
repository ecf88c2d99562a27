#pragma once

#include "profiles/GridSpec.h"

#include <QWidget>
#include <cstdint>
#include <optional>

namespace fw {

// A small drawing of a window grid filling whatever size it is given: every zone a faint cell, the
// highlighted one in the accent. A highlight outside the grid highlights nothing. It draws no numbers and
// takes no input; its owner decides what a click does. Main thread.
class GridThumbnail final : public QWidget {
public:
    explicit GridThumbnail(QWidget* parent = nullptr);

    // Repaints only when the grid or the highlight differ from what is drawn.
    void show(const GridSpec& grid, std::optional<std::int64_t> highlight);
    const GridSpec& grid() const { return grid_; }
    const std::optional<std::int64_t>& highlight() const { return highlight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridSpec grid_;
    std::optional<std::int64_t> highlight_;
};

} // namespace fw
