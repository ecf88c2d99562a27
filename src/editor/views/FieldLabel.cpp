#include "editor/views/FieldLabel.h"

#include "editor/views/FieldControl.h"
#include "editor/views/Tint.h"
#include "editor/views/WrappingLabel.h"
#include "ui/InfoDot.h"
#include "ui/ScreenReaderNames.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <algorithm>

namespace fw {

FieldLabel::FieldLabel(const QString& text, const std::optional<QString>& help, QWidget* parent)
    : QWidget(parent)
    , text_(text) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    auto* caption = new WrappingLabel(this);
    caption->setText(text);
    caption->setObjectName(QStringLiteral("fieldLabelText"));
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(*caption, atOpacity(Theme::ink(), 0.85));
    caption->setFixedWidth(caption->sizeHint().width());
    row->addWidget(caption, 0, Qt::AlignVCenter);
    parts_.push_back(caption);
    if (help) {
        auto* dot = new InfoDot(*help, this);
        dot->setObjectName(QStringLiteral("fieldLabelInfo"));
        row->addWidget(dot, 0, Qt::AlignVCenter);
        parts_.push_back(dot);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FieldLabel::standBeside(FieldControl& control) {
    control_ = &control;
    control.installEventFilter(this);
}

void FieldLabel::wrapBeyond(int width) {
    QWidget& caption = *parts_.front();
    caption.setFixedWidth(std::min(caption.sizeHint().width(), width));
}

int FieldLabel::oneLineWidth(const QString& text) {
    WrappingLabel probe;
    probe.setText(text);
    return probe.sizeHint().width();
}

void FieldLabel::lendName(QWidget& control) const {
    nameByCaption(control, text_);
}

// Runs after the label's own layout has placed the caption in its middle, within the same layout pass;
// label and control move in either order, so either one's move aligns them again.
bool FieldLabel::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::LayoutRequest) {
        alignWithControl();
    }
    return handled;
}

// The control has laid out its lines by the time it hears of its new place or its layout's new pass.
bool FieldLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                                event->type() == QEvent::LayoutRequest)) {
        alignWithControl();
    }
    return QWidget::eventFilter(watched, event);
}

void FieldLabel::alignWithControl() {
    if (control_ == nullptr || control_->parentWidget() != parentWidget()) {
        return;
    }
    const int middle = control_->y() - y() + control_->firstLineMiddle();
    for (QWidget* part : parts_) {
        part->move(part->x(),
                   std::clamp(middle - part->height() / 2, 0, std::max(0, height() - part->height())));
    }
}

} // namespace fw
