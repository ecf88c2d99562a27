#include "app/QtMainLoop.h"

#include "base/SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace fw {

namespace {

const Clock& steadyClock() {
    static const SteadyClock clock; // stateless, so every loop may share it
    return clock;
}

} // namespace

QtMainLoop::QtMainLoop()
    : TimerQueue(steadyClock()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &receiver_, [this] { runDue(); });
}

QtMainLoop::~QtMainLoop() {
    // No thread hands work over once the loop has stopped; what is on its way dies with the receiver.
    stop();
}

void QtMainLoop::inserted() {
    if (!runPending_.exchange(true)) {
        QMetaObject::invokeMethod(
            &receiver_, [this] { runDue(); }, Qt::QueuedConnection);
    }
}

void QtMainLoop::runDue() {
    runPending_ = false;
    // What is due now runs; what its work posts runs at the next turn, after the windows' events.
    const double now = steadyClock().now();
    while (auto due = takeDue(now)) {
        run(std::move(*due));
    }
    const auto next = earliestDeadline();
    if (!next) {
        timer_.stop();
        return;
    }
    const double wait = std::max(0.0, *next - steadyClock().now());
    timer_.start(std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(wait * 1000))));
}

} // namespace fw
