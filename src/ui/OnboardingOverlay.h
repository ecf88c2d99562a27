#pragma once

#include "ui/OnboardingAnchors.h"
#include "ui/OnboardingCallout.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace fw {

class OnboardingCoordinator;

// The tour over one window: while a step of that window is current it dims the window but for a rounded
// hole over the step's target, rings the hole and stands the callout next to it. The dimming, like the
// callout's shadow drawn with it, takes no clicks, so every control of the window, the one in the hole
// included, still works. Lays itself over the whole of its host and follows its size. Main thread.
class OnboardingOverlay final : public QWidget {
public:
    OnboardingOverlay(OnboardingCoordinator& coordinator, OnboardingWindow window, QWidget& host,
                      OnboardingGateActions gate = {});
    ~OnboardingOverlay() override;

    // Targets that are parts of a marked widget, as the window's views report them; none for the settings
    // window.
    void setSubRects(OnboardingSubRects subRects);
    // Places hole, ring and callout again. The overlay does so itself when the host changes size or layout,
    // and when a repaint finds the target moved.
    void refresh();

    // The target's rectangle and the hole as drawn now; none when there is no hole.
    std::optional<QRectF> targetRect() const { return targetRect_; }
    std::optional<QRectF> hole() const;
    // The shown callout; none while no step of this window is current.
    OnboardingCallout* callout() const { return callout_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepChanged();
    // The name of the callout's control that holds the focus; empty when the focus is elsewhere.
    QString calloutFocus() const;
    void dropCallout();
    void keepOnTop();
    std::optional<QRectF> reportedTarget() const;

    OnboardingCoordinator& coordinator_;
    OnboardingWindow window_;
    QWidget& host_;
    OnboardingGateActions gate_;
    OnboardingSubRects subRects_;
    std::optional<QRectF> targetRect_;
    QPointer<OnboardingCallout> callout_;
    std::shared_ptr<const void> observation_;
};

} // namespace fw
