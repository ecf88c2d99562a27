#include "ui/FittedScrollArea.h"

#include <QEvent>
#include <algorithm>

namespace fw {

FittedScrollArea::FittedScrollArea(QWidget* content, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls it holds and scrolls them into view; the area itself would be a stop that
    // shows no ring and does nothing, the first one in the settings window.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
}

void FittedScrollArea::setMostHeight(std::optional<int> most) {
    most_ = most;
    // Also when the bound stays: what the area holds may have changed since its layout last asked.
    updateGeometry();
}

int FittedScrollArea::bounded(int contentHeight) const {
    return most_ ? std::min(contentHeight, std::max(*most_, 0)) : contentHeight;
}

QSize FittedScrollArea::sizeHint() const {
    const QSize content = widget()->sizeHint();
    return {content.width(), bounded(content.height())};
}

QSize FittedScrollArea::minimumSizeHint() const {
    return {widget()->minimumSizeHint().width(), bounded(widget()->sizeHint().height())};
}

int FittedScrollArea::heightForWidth(int width) const {
    return bounded(contentHeightFor(width));
}

int FittedScrollArea::contentHeightFor(int width) const {
    const QWidget* content = widget();
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}

// A section that comes or goes inside changes the height this area asks for.
bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace fw
