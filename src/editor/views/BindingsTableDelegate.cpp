#include "editor/views/BindingsTableDelegate.h"

#include "editor/views/BindingsTableModel.h"
#include "editor/views/SymbolText.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

void paintPill(QPainter& painter, const QRect& cell, const QColor& fill, const QString& text) {
    const QRectF pill(cell.left(), cell.center().y() - BindingsTableDelegate::pillHeight / 2.0, cell.width(),
                      BindingsTableDelegate::pillHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const int room = std::max(0, cell.width() - 14);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, painter.fontMetrics().elidedText(text, Qt::ElideRight, room));
}

void paintLabel(QPainter& painter, const QRect& cell, const QColor& colour, const QString& text) {
    painter.setPen(colour);
    SymbolText::draw(painter, cell, text);
}

} // namespace

void BindingsTableDelegate::paintCheckbox(QPainter& painter, const QRectF& square, bool on,
                                          const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(square, 3, 3);
        QPainterPath tick;
        tick.moveTo(square.left() + square.width() * 0.25, square.top() + square.height() * 0.52);
        tick.lineTo(square.left() + square.width() * 0.43, square.top() + square.height() * 0.70);
        tick.lineTo(square.left() + square.width() * 0.76, square.top() + square.height() * 0.32);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(colour, 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
    }
    painter.restore();
}

void BindingsTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, atOpacity(Theme::sky(), selectionOpacity));
    }
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      atOpacity(Theme::ink(), 0.05));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setOpacity(index.data(BindingsTableModel::RowOpacityRole).toDouble());
    painter->setFont(index.data(Qt::FontRole).value<QFont>());

    const QRect cell = option.rect.adjusted(cellInset, 0, -cellInset, 0);
    const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == BindingsTableModel::on) {
        const QRectF square(cell.left(), cell.center().y() - checkSide / 2.0 + 0.5, checkSide, checkSide);
        paintCheckbox(*painter, square, index.data(BindingsTableModel::EnabledRole).toBool(), colour);
    } else if (const QVariant pill = index.data(BindingsTableModel::PillColourRole); pill.isValid()) {
        paintPill(*painter, cell, pill.value<QColor>(), text);
    } else {
        paintLabel(*painter, cell, colour, text);
    }
    painter->restore();
}

} // namespace fw
