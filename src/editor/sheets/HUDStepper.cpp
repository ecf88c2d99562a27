#include "editor/sheets/HUDStepper.h"

#include "ui/FocusRing.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace fw {

namespace {

QToolButton* arrow(Qt::ArrowType type, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setAutoRepeat(true);
    button->setFixedSize(16, 11);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

HUDStepper::HUDStepper(const hudEditing::Stepper& range, Label label, int labelWidth,
                       std::function<void(double)> onStep, QWidget* parent)
    : QWidget(parent)
    , range_(range)
    , label_(label)
    , onStep_(std::move(onStep))
    , shown_(new QLabel(this))
    , up_(arrow(Qt::UpArrow, this))
    , down_(arrow(Qt::DownArrow, this)) {
    // The desktop's sans-serif faces set their digits at one width, so the number stays put as it changes.
    shown_->setFont(Theme::fontBody());
    shown_->setObjectName(QStringLiteral("stepperValue"));
    up_->setObjectName(QStringLiteral("stepperUp"));
    up_->setAccessibleName(QStringLiteral("Increase"));
    down_->setObjectName(QStringLiteral("stepperDown"));
    down_->setAccessibleName(QStringLiteral("Decrease"));
    shown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown_->setFixedWidth(labelWidth);
    // The arrows take no focus of their own: the stepper takes it whole, and its ring needs room around them.
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    const int ringRoom = static_cast<int>(FocusRing::width) + 1;
    row->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    row->setSpacing(4);
    row->addWidget(shown_);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    row->addLayout(arrows);
    connect(up_, &QAbstractButton::clicked, this, [this] { step(+1); });
    connect(down_, &QAbstractButton::clicked, this, [this] { step(-1); });
    setValue(std::nullopt);
    // A click on an arrow goes to the arrow, yet ends the ring drawn around the whole stepper.
    FocusRing::followPointer(*this);
    FocusRing::followPointer(*up_);
    FocusRing::followPointer(*down_);
}

void HUDStepper::setValue(std::optional<double> value) {
    value_ = value;
    shown_->setText(QString::fromStdString(label_(value.value_or(range_.shownWhileAbsent))));
    up_->setEnabled(hudEditing::stepped(value_, range_, +1).has_value());
    down_->setEnabled(hudEditing::stepped(value_, range_, -1).has_value());
}

void HUDStepper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        step(event->key() == Qt::Key_Up ? +1 : -1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void HUDStepper::paintEvent(QPaintEvent*) {
    if (FocusRing::shows(*this)) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        FocusRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 4, Theme::ink());
    }
}

void HUDStepper::step(int direction) {
    if (const auto next = hudEditing::stepped(value_, range_, direction)) {
        onStep_(*next);
    }
}

} // namespace fw
