#include "base/ThreadTimerLoop.h"

#include "base/SteadyClock.h"

#include <pthread.h>

namespace fw {

namespace {

// The kernel keeps 15 characters of a thread's name and refuses a longer one outright.
constexpr std::size_t kLongestThreadName = 15;

const Clock& steadyClock() {
    static const SteadyClock clock; // stateless, so every loop may share it
    return clock;
}

void nameCurrentThread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, kLongestThreadName).c_str());
}

} // namespace

ThreadTimerLoop::ThreadTimerLoop(std::string name)
    : TimerQueue(steadyClock())
    , name_(std::move(name))
    , thread_([this] { loop(); }) {}

ThreadTimerLoop::~ThreadTimerLoop() {
    stop();
    thread_.join();
}

void ThreadTimerLoop::loop() {
    nameCurrentThread(name_);
    while (auto due = waitForDue()) {
        run(std::move(*due));
    }
}

} // namespace fw
