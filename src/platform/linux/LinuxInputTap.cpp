#include "platform/linux/LinuxInputTap.h"

#include <algorithm>

namespace fw {

LinuxInputTap::LinuxInputTap(EventLog& log, X11Display display, PostedInputLedger& ledger)
    : log_(log)
    , display_(std::move(display))
    , ledger_(ledger) {}

std::unique_ptr<InputTap::Handle> LinuxInputTap::create(const Options& options, Executor& thread,
                                                        Callback callback) {
    if (!display_) {
        return fail("not available without an X11 desktop (" + display_.error() + ")");
    }
    auto x = XcbConnection::open(*display_);
    if (!x) {
        return fail("not available without an X11 desktop (" + x.error() + ")");
    }
    if (!(*x)->xinput() || !(*x)->xinput()->atLeast(2, 0)) {
        return fail("the X server lacks XInput 2; keys and clicks are not seen");
    }
    return std::make_unique<XInputTap>(std::move(*x), options, thread, std::move(callback), ledger_, log_,
                                       roster_);
}

bool LinuxInputTap::releaseGrabs(std::chrono::milliseconds deadline) {
    const std::lock_guard guard(roster_->lock);
    roster_->released = true;
    for (XInputTap* tap : roster_->taps) {
        tap->setGrabsReleased(true);
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
    bool released = true;
    for (XInputTap* tap : roster_->taps) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        released = tap->waitUntilInForce(std::max(left, std::chrono::milliseconds(0))) && released;
    }
    return released;
}

void LinuxInputTap::retakeGrabs() {
    const std::lock_guard guard(roster_->lock);
    roster_->released = false;
    for (XInputTap* tap : roster_->taps) {
        tap->setGrabsReleased(false);
    }
}

std::nullptr_t LinuxInputTap::fail(const std::string& why) {
    std::call_once(told_, [&] { log_.append("Input tap: " + why); });
    return nullptr;
}

} // namespace fw
