/*
 * Builds the three virtual devices behind a route and keeps the set of live tap relays, so that
 * releasing or retaking the grabs reaches each of them. Relays add and remove themselves through
 * join and leave, and setReleased changes the flag and asks each registered relay to follow it
 * while relaysLock_ is held.
 */
#include "platform/linux/uinput/UinputRoute.h"

#include "platform/linux/uinput/OwnInputDevices.h"
#include "platform/linux/uinput/UinputDevice.h"
#include "platform/linux/uinput/UinputEvdevRelay.h"

namespace fw {

UinputRoute::UinputRoute(EventLog& log, Sinks sinks)
    : log_(log)
    , sinks_(std::move(sinks))
    , relay_(*sinks_.keyboard, *sinks_.mouse) {}

UinputRoute::~UinputRoute() = default;

tl::expected<std::unique_ptr<UinputRoute>, std::string> UinputRoute::open(EventLog& log,
                                                                          const std::string& node) {
    Sinks sinks;
    // The devices are made in turn; the first that fails ends open with its error, and those
    // already made are dropped with sinks.
    for (auto [spec, sink] :
         {std::pair{ownKeyboardSpec(), &sinks.keyboard}, std::pair{ownMouseSpec(), &sinks.mouse},
          std::pair{ownPointerSpec(), &sinks.pointer}}) {
        auto device = UinputDevice::create(spec, node);
        if (!device) {
            return tl::unexpected(device.error());
        }
        *sink = std::make_unique<UinputDevice>(std::move(*device));
    }
    return std::make_unique<UinputRoute>(log, std::move(sinks));
}

std::unique_ptr<EvdevRelay> UinputRoute::makeRelay() {
    return std::make_unique<UinputEvdevRelay>(*this, log_);
}

void UinputRoute::join(UinputEvdevRelay* relay) {
    const std::lock_guard guard(relaysLock_);
    relays_.insert(relay);
}

void UinputRoute::leave(UinputEvdevRelay* relay) {
    const std::lock_guard guard(relaysLock_);
    relays_.erase(relay);
}

void UinputRoute::setReleased(bool released) {
    const std::lock_guard guard(relaysLock_);
    released_ = released;
    for (UinputEvdevRelay* relay : relays_) {
        relay->followAll();
    }
}

bool UinputRoute::released() const {
    return released_;
}

} // namespace fw
