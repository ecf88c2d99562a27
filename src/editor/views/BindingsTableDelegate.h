#pragma once

#include <QStyledItemDelegate>

namespace fw {

// Draws the cells of the bindings list: the checkbox, the capsule pills, the plain labels, a disabled
// binding's row dimmed, the selected row filled with a pale accent and a faint line under every row.
// Main thread.
class BindingsTableDelegate final : public QStyledItemDelegate {
public:
    static constexpr int cellInset = 4; // half the space between two cells
    static constexpr int pillHeight = 17;
    static constexpr int checkSide = 13;
    static constexpr double selectionOpacity = 0.16;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The checkbox glyph: a filled accent square with a tick, or an empty outlined square.
    static void paintCheckbox(QPainter& painter, const QRectF& square, bool on, const QColor& colour);
};

} // namespace fw
