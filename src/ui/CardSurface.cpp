/*
 * Paints the card through Theme::paintCardSurface over the whole widget rectangle, using the
 * corner radius given at construction.
 */
#include "ui/CardSurface.h"

#include "ui/Theme.h"

#include <QPainter>

namespace fw {

CardSurface::CardSurface(double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , cornerRadius_(cornerRadius) {}

void CardSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Theme::paintCardSurface(painter, rect(), cornerRadius_);
}

} // namespace fw
