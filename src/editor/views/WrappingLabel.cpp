#include "editor/views/WrappingLabel.h"

namespace fw {

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize WrappingLabel::sizeHint() const {
    // As wide as the text on one line, measured as the label measures it when it lays the text out.
    const int room = QWIDGETSIZE_MAX / 2;
    const int line = fontMetrics().boundingRect(QRect(0, 0, room, room), Qt::TextWordWrap, text()).width();
    const QMargins margins = contentsMargins();
    const int width = line + margins.left() + margins.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

} // namespace fw
