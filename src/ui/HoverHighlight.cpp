#include "ui/HoverHighlight.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>

namespace fw {

namespace {

constexpr double buttonCornerRadius = 6;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

} // namespace

HoverHighlight& HoverHighlight::forButton(QWidget& view, bool prominent) {
    return *new HoverHighlight(view, Shape::roundedRect,
                               prominent ? withAlpha(Qt::white, 0.12) : withAlpha(Theme::ink(), 0.05));
}

HoverHighlight& HoverHighlight::forChip(QWidget& view, bool dark) {
    return *new HoverHighlight(view, Shape::capsule,
                               dark ? withAlpha(Qt::white, 0.1) : withAlpha(Theme::ink(), 0.05));
}

HoverHighlight::HoverHighlight(QWidget& view, Shape shape, QColor colour)
    : QWidget(&view)
    , shape_(shape)
    , colour_(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view.rect());
    view.installEventFilter(this);
    raise();
    show();
}

bool HoverHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovering(true);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            setHovering(false);
            break;
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        default:
            break;
        }
    }
    return false;
}

void HoverHighlight::setHovering(bool hovering) {
    if (hovering_ != hovering) {
        hovering_ = hovering;
        update();
    }
}

void HoverHighlight::paintEvent(QPaintEvent*) {
    if (!hovering_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    const QRectF area = rect();
    const double radius = shape_ == Shape::capsule ? area.height() / 2 : buttonCornerRadius;
    painter.drawRoundedRect(area, radius, radius);
}

} // namespace fw
