#pragma once

#include "ui/OnboardingStep.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPainter;
class QVBoxLayout;

namespace fw {

class OnboardingCoordinator;

// What the gate's buttons do: the gate offers no way past it but the permission, so they end the program.
struct OnboardingGateActions {
    std::function<void()> quit = [] {};
    // Ends the program and starts it again, so that it runs with the permission just granted.
    std::function<void()> relaunch = [] {};
};

// The tour's card: the step's text and its buttons. An ordinary step offers "Skip tour", "Back" when there
// is a step to go back to, and "Next" ("Done" on the last step); the gate waits for the permission and
// offers "Quit" and, where a relaunch is what helps, "Granted it? Relaunch", on a row below its waiting note.
// Return presses "Next" or "Done". The buttons act on the step current when they are pressed, and each tells
// a screen reader the step's place in the tour and its text as its description. Drawn alike over both looks:
// a white card with ink text. Main thread.
class OnboardingCallout final : public QWidget {
public:
    OnboardingCallout(OnboardingCoordinator& coordinator, const OnboardingStep& step,
                      const OnboardingGateActions& gate, QWidget* parent);

    // The card's soft shadow around `card`, for the layer beneath it to draw: the callout is only as large
    // as its card, so that the controls beside the card, dimmed but in plain sight, still take their clicks.
    static void paintShadow(QPainter& painter, const QRectF& card);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addStepButtons(QHBoxLayout& row);
    void addGateButtons(QVBoxLayout& column, const OnboardingGateActions& gate);

    OnboardingCoordinator& coordinator_;
};

} // namespace fw
