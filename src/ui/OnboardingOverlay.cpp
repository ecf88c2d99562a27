#include "ui/OnboardingOverlay.h"

#include "ui/OnboardingCoordinator.h"
#include "ui/SpotlightLayout.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace fw {

OnboardingOverlay::OnboardingOverlay(OnboardingCoordinator& coordinator, OnboardingWindow window,
                                     QWidget& host, OnboardingGateActions gate)
    : QWidget(&host)
    , coordinator_(coordinator)
    , window_(window)
    , host_(host)
    , gate_(std::move(gate)) {
    setObjectName(QStringLiteral("onboardingOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host_.installEventFilter(this);
    observation_ = coordinator_.observe([this] { stepChanged(); });
    stepChanged();
}

OnboardingOverlay::~OnboardingOverlay() {
    delete callout_;
}

void OnboardingOverlay::dropCallout() {
    if (callout_) {
        // Later: the callout's own button may be what moved the tour on.
        callout_->hide();
        callout_->deleteLater();
        callout_ = nullptr;
    }
}

void OnboardingOverlay::setSubRects(OnboardingSubRects subRects) {
    if (subRects == subRects_) {
        return;
    }
    subRects_ = std::move(subRects);
    refresh();
}

std::optional<QRectF> OnboardingOverlay::hole() const {
    return SpotlightLayout::hole(targetRect_);
}

void OnboardingOverlay::stepChanged() {
    const QString focusedButton = calloutFocus();
    dropCallout();
    const auto& current = coordinator_.current();
    if (!current || current->window != window_) {
        hide();
        return;
    }
    callout_ = new OnboardingCallout(coordinator_, *current, gate_, &host_);
    refresh();
    show();
    callout_->show();
    keepOnTop();
    if (!focusedButton.isEmpty()) {
        // A person going through the steps with Tab and Return stays on the button they pressed (Next where
        // the new step has no such button); the old callout's end would leave the focus at the window's top.
        auto* same = callout_->findChild<QWidget*>(focusedButton);
        auto* next = callout_->findChild<QWidget*>(QStringLiteral("onboardingNext"));
        if (QWidget* focus = same != nullptr ? same : next) {
            focus->setFocus(Qt::TabFocusReason);
        }
    }
}

QString OnboardingOverlay::calloutFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return callout_ && focus != nullptr && callout_->isAncestorOf(focus) ? focus->objectName() : QString();
}

void OnboardingOverlay::keepOnTop() {
    raise();
    if (callout_) {
        callout_->raise();
    }
}

void OnboardingOverlay::refresh() {
    setGeometry(host_.rect());
    const auto& current = coordinator_.current();
    if (!callout_ || !current) {
        return;
    }
    targetRect_ = reportedTarget();
    const QPointF origin = SpotlightLayout::calloutOrigin(targetRect_, size());
    callout_->adjustSize();
    callout_->move(origin.toPoint());
    update();
}

std::optional<QRectF> OnboardingOverlay::reportedTarget() const {
    const auto& current = coordinator_.current();
    if (!current) {
        return std::nullopt;
    }
    return OnboardingAnchors::targetRect(*current, OnboardingAnchors::collect(host_), subRects_);
}

void OnboardingOverlay::paintEvent(QPaintEvent*) {
    // Whatever moves under the overlay repaints it: a target that moved on its own (a scrolled list) takes
    // the hole and the callout along.
    if (reportedTarget() != targetRect_) {
        QMetaObject::invokeMethod(this, &OnboardingOverlay::refresh, Qt::QueuedConnection);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath scrim;
    scrim.setFillRule(Qt::OddEvenFill);
    scrim.addRect(rect());
    const auto cutOut = hole();
    if (cutOut) {
        scrim.addRoundedRect(*cutOut, SpotlightLayout::holeCornerRadius, SpotlightLayout::holeCornerRadius);
    }
    QColor dim(Qt::black);
    dim.setAlphaF(SpotlightLayout::scrimOpacity);
    painter.fillPath(scrim, dim);
    if (cutOut) {
        painter.setPen(QPen(Theme::sky(), SpotlightLayout::ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(*cutOut, SpotlightLayout::holeCornerRadius,
                                SpotlightLayout::holeCornerRadius);
    }
    if (callout_) {
        OnboardingCallout::paintShadow(painter, QRectF(callout_->geometry()));
    }
}

bool OnboardingOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &host_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                              event->type() == QEvent::Show)) {
        refresh();
    }
    // A widget the window adds later would cover the tour; queued, as the new child is still being made.
    if (watched == &host_ && event->type() == QEvent::ChildAdded) {
        QMetaObject::invokeMethod(this, &OnboardingOverlay::keepOnTop, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fw
