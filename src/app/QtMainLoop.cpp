#include "app/QtMainLoop.h"

#include "base/SteadyClock.h"

#include <memory>

namespace fw {

namespace {

const Clock& steadyClock() {
    static const SteadyClock clock; // stateless, so every loop may share it
    return clock;
}

} // namespace

QtMainLoop::QtMainLoop()
    : TimerQueue(steadyClock())
    , waiter_([this] { waitAndHandOver(); }) {}

QtMainLoop::~QtMainLoop() {
    stop();
    waiter_.join();
}

void QtMainLoop::waitAndHandOver() {
    while (auto due = waitForDue()) {
        auto taken = std::make_shared<Due>(std::move(*due));
        QMetaObject::invokeMethod(
            &receiver_, [this, taken] { run(std::move(*taken)); }, Qt::QueuedConnection);
    }
}

} // namespace fw
