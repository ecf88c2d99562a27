/*
 * Classifies the program from its top-level widgets alone and hides or fronts its ordinary
 * windows; isOrdinaryWindow is the one test the other methods share, and hiding and presenting
 * each call keepPlaceWhenShownAgain on a window before changing it.
 */
#include "ui/ActivationPolicy.h"

#include "ui/KeptPlace.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace fw {

// Not stored: recomputed on each call, regular while any ordinary window is visible.
ActivationPolicy::Value ActivationPolicy::current() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [](const QWidget* window) { return isOrdinaryWindow(*window); })
               ? regular
               : accessory;
}

bool ActivationPolicy::isOrdinaryWindow(const QWidget& window) {
    if (!window.isWindow() || !window.isVisible()) {
        return false;
    }
    const Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowType type = window.windowType();
    const bool panel =
        type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
    // A frameless window counts as a panel, so it alone leaves the program an accessory.
    return !panel && !flags.testFlag(Qt::FramelessWindowHint);
}

void ActivationPolicy::hideOrdinaryWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isOrdinaryWindow(*window)) {
            keepPlaceWhenShownAgain(*window);
            window->hide();
        }
    }
}

QWidget* ActivationPolicy::bringForward(QWidget* preferred) {
    // A hidden or panel preferred window is passed over for the first visible ordinary one in
    // topLevelWidgets order.
    QWidget* front = preferred && isOrdinaryWindow(*preferred) ? preferred : nullptr;
    if (!front) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto found =
            std::ranges::find_if(windows, [](const QWidget* window) { return isOrdinaryWindow(*window); });
        front = found == windows.end() ? nullptr : *found;
    }
    if (front) {
        present(*front);
    }
    return front;
}

void ActivationPolicy::present(QWidget& window) {
    keepPlaceWhenShownAgain(window);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace fw
