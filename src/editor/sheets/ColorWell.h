#pragma once

#include "profiles/HUDConfig.h"

#include <QAbstractButton>
#include <functional>

namespace fw {

// A swatch of one colour with its opacity, drawn over a checkerboard so that a translucent colour looks
// translucent. A click opens the desktop's colour chooser with an opacity control, window-modal over the
// well's window and without blocking; the colour chosen there is reported, the well itself shows only what
// it is given. Main thread.
class ColorWell final : public QAbstractButton {
public:
    ColorWell(std::function<void(HUDColor)> onPick, QWidget* parent = nullptr);

    const HUDColor& color() const { return color_; }
    void setColor(const HUDColor& color);

    QSize sizeHint() const override { return {44, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    std::function<void(HUDColor)> onPick_;
    HUDColor color_;
};

// The picked colour in sRGB components with its opacity; a colour beyond sRGB is brought to the nearest
// one inside it.
HUDColor hudColor(const QColor& picked);
QColor qColor(const HUDColor& color);

} // namespace fw
