#pragma once

#include "base/TimerQueue.h"

#include <QObject>
#include <thread>

namespace fw {

// The program's main queue, on Qt's event loop: posted work and timers run on the thread that made the loop
// (the main thread), between the events of its windows, in the order and at the times the timer queue
// keeps. A helper thread waits for each deadline and hands the work over to the event loop. Work still
// waiting when the loop goes is dropped. Made and destroyed on the main thread, with a Qt application object.
class QtMainLoop final : public TimerQueue {
public:
    QtMainLoop();
    ~QtMainLoop() override;

private:
    // Runs on the helper thread.
    void waitAndHandOver();

    QObject receiver_; // lives on the main thread; queued calls to it die with it
    std::thread waiter_;
};

} // namespace fw
