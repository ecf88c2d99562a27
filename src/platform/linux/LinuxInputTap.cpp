#include "platform/linux/LinuxInputTap.h"

#include "platform/linux/x11/XInputTap.h"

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
    return std::make_unique<XInputTap>(std::move(*x), options, thread, std::move(callback), ledger_, log_);
}

std::nullptr_t LinuxInputTap::fail(const std::string& why) {
    std::call_once(told_, [&] { log_.append("Input tap: " + why); });
    return nullptr;
}

} // namespace fw
