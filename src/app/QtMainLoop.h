#pragma once

#include "base/TimerQueue.h"

#include <QObject>
#include <QTimer>
#include <atomic>

namespace fw {

// The program's main queue, on Qt's event loop: posted work and timers run on the thread that made the loop
// (the main thread), between the events of its windows, in the order and at the times the timer queue
// keeps. Work posted from any thread reaches the event loop directly, with no thread in between, and a Qt
// timer on the main thread waits for the earliest deadline. Work still waiting when the loop goes is
// dropped. Made and destroyed on the main thread, with a Qt application object.
class QtMainLoop final : public TimerQueue {
public:
    QtMainLoop();
    ~QtMainLoop() override;

private:
    // Any thread, once the queue has let go of its lock.
    void inserted() override;
    // On the main thread: runs what is due, then waits for the next deadline.
    void runDue();

    QObject receiver_; // lives on the main thread; queued calls to it die with it
    QTimer timer_;
    std::atomic<bool> runPending_{false}; // a call of runDue is on its way to the event loop
};

} // namespace fw
