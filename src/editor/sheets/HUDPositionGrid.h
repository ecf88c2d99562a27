#pragma once

#include "profiles/HUDConfig.h"

#include <QWidget>
#include <functional>

namespace fw {

// Nine small cells, three by three, standing for the nine places of the screen a message can take; the
// cell of the current place is filled in the accent. A click on a cell reports its place, the current one
// included; with the focus, an arrow key reports the place beside the current one. Main thread.
class HUDPositionGrid final : public QWidget {
public:
    static constexpr int cellWidth = 14;
    static constexpr int cellHeight = 10;
    static constexpr int gap = 2;
    static constexpr int inset = 3;

    explicit HUDPositionGrid(std::function<void(HUDPosition)> onPick, QWidget* parent = nullptr);

    HUDPosition position() const { return position_; }
    void setPosition(HUDPosition position);
    // The cell of a place, in the grid's own coordinates.
    static QRect cellRect(HUDPosition position);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(HUDPosition)> onPick_;
    HUDPosition position_ = HUDPosition::center;
};

} // namespace fw
