#include "editor/views/CaptureSession.h"

namespace fw {

void CaptureSession::begin() {
    end();
    run_ = std::make_shared<const Run>();
}

void CaptureSession::begin(CapturePause::Engine paused, InputTap& tap) {
    begin();
    pause_.emplace(paused, tap);
}

bool CaptureSession::end() {
    for (const auto id : scheduled_) {
        timers_.cancel(id);
    }
    scheduled_.clear();
    pause_.reset();
    return std::exchange(run_, nullptr) != nullptr;
}

void CaptureSession::after(double seconds, std::function<void()> work) {
    scheduled_.push_back(timers_.scheduleOnce(seconds, guarded(std::move(work))));
}

void CaptureSession::every(double seconds, std::function<void()> work) {
    scheduled_.push_back(timers_.scheduleRepeating(seconds, seconds, guarded(std::move(work))));
}

} // namespace fw
