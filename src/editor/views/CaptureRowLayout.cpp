#include "editor/views/CaptureRowLayout.h"

#include <QWidget>
#include <algorithm>

namespace fw {

CaptureRowLayout::CaptureRowLayout(QWidget* value, QWidget* button) {
    setContentsMargins(0, 0, 0, 0);
    addWidget(value);
    addWidget(button);
}

CaptureRowLayout::~CaptureRowLayout() {
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

QSize CaptureRowLayout::hint(std::size_t index) const {
    return index < items_.size() ? items_[index]->sizeHint() : QSize(0, 0);
}

int CaptureRowLayout::sideBySideWidth() const {
    return hint(0).width() + across + hint(1).width();
}

int CaptureRowLayout::height() const {
    return stacked_ ? hint(0).height() + down + hint(1).height()
                    : std::max(hint(0).height(), hint(1).height());
}

QSize CaptureRowLayout::sizeHint() const {
    return {sideBySideWidth(), height()};
}

QSize CaptureRowLayout::minimumSize() const {
    int widest = 0;
    for (const QLayoutItem* item : items_) {
        widest = std::max(widest, item->minimumSize().width());
    }
    return {widest, height()};
}

// Which way the two stand is settled by the width the row is given, and the height follows from it. When
// that changes, the row asks to be laid out again, and its card takes the new height on the next pass.
void CaptureRowLayout::setGeometry(const QRect& rect) {
    if (const bool stacked = rect.width() < sideBySideWidth(); stacked != stacked_) {
        stacked_ = stacked;
        invalidate();
    }
    QLayout::setGeometry(rect);
    // Centred in the height it is given, as the label of its row is.
    QPoint at = rect.topLeft() + QPoint(0, std::max(0, (rect.height() - height()) / 2));
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QSize size = hint(i).boundedTo(rect.size());
        if (stacked_) {
            items_[i]->setGeometry(QRect(at, size));
            at.ry() += size.height() + down;
        } else {
            items_[i]->setGeometry(QRect(at + QPoint(0, (height() - size.height()) / 2), size));
            at.rx() += size.width() + across;
        }
    }
}

void CaptureRowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* CaptureRowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* CaptureRowLayout::takeAt(int index) {
    QLayoutItem* taken = itemAt(index);
    if (taken != nullptr) {
        items_.erase(items_.begin() + index);
    }
    return taken;
}

int CaptureRowLayout::count() const {
    return static_cast<int>(items_.size());
}

} // namespace fw
