/*
 * Owns the single active input tap and decides, per event on the tap loop, whether the event is
 * dropped. Key events, system-defined events included, go to the key engine in force, taken afresh
 * for each event; any other event goes to the suppressor. wanted_, swallowable_ and the handle's
 * enabling share one mutex between the main thread's setters and the tap's re-enabling.
 */
#include "engine/EventTap.h"

#include "engine/EventConstants.h"
#include "engine/KeyEngine.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::int64_t tabKey = 48;

} // namespace

EventTap::EventTap(Services services)
    : services_(services) {}

bool EventTap::create() {
    if (exists()) {
        return true;
    }
    // An untrusted program gets no handle and a false result; start() tries again next time.
    if (!services_.permissions.isTrusted()) {
        return false;
    }
    handle_ = services_.taps.create({mask, InputTap::Mode::active}, services_.loop,
                                    [this](const InputEvent& event) { return route(event); });
    if (handle_) {
        // Lists set before the tap existed are applied now, under the lock shared with
        // setSwallowable().
        const std::lock_guard guard(enableLock_);
        handle_->setSwallowable(swallowable_);
    }
    return exists();
}

void EventTap::setSwallowable(const InputTap::Swallowable& swallowable) {
    const std::lock_guard guard(enableLock_);
    swallowable_ = swallowable;
    if (handle_) {
        handle_->setSwallowable(swallowable_);
    }
}

void EventTap::setEnabled(bool enabled) {
    const std::lock_guard guard(enableLock_);
    // Recorded even without a tap, so a re-enable after the system turns the tap off follows the
    // latest wish.
    wanted_ = enabled;
    if (handle_) {
        handle_->setEnabled(enabled);
    }
}

bool EventTap::route(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::tapDisabledByTimeout:
    case InputEventType::tapDisabledByUserInput: {
        const std::lock_guard guard(enableLock_);
        // Taking the lock means a concurrent setEnabled(false) cannot be undone here. The notice
        // itself passes on.
        if (wanted_) {
            handle_->setEnabled(true);
        }
        return false;
    }
    case InputEventType::keyDown:
        // The app switcher sees a Tab key-down before the key engine does.
        if (event.keyCode == tabKey && services_.appSwitcher.shouldSwallowTabDown()) {
            return true;
        }
        return routeKey(event);
    case InputEventType::keyUp:
    case InputEventType::flagsChanged:
    case InputEventType::systemDefined:
        return routeKey(event);
    default:
        break;
    }
    // Mouse buttons, scroll and gesture events reach only the suppressor.
    const bool suppressed = services_.suppressor.handle(event);
    if (services_.trace.enabled()) {
        trace(event, suppressed);
    }
    return suppressed;
}

bool EventTap::routeKey(const InputEvent& event) const {
    const auto engine = KeyEngine::shared(); // kept for this event, whatever a rewiring does meanwhile
    // With no engine in force, the event passes.
    return engine && engine->handle(event);
}

void EventTap::trace(const InputEvent& event, bool suppressed) {
    const bool pad3f = services_.touch.suppressing(DeviceKind::trackpad);
    const bool mouse2f = services_.touch.suppressing(DeviceKind::magicMouse);
    if (event.type == InputEventType::scrollWheel) {
        const std::int64_t momentum = event.swipeMotion;
        // Other scroll events produce no trace line.
        if (suppressed || event.scrollPhase == phaseBegan || momentum == 1) {
            services_.trace.line(fmt::format("[tap] scroll phase={} momentum={} mouse2f={} suppressed={}",
                                             event.scrollPhase, momentum, mouse2f, suppressed));
        }
        return;
    }
    // Any other event is left untraced.
    if (event.systemEventType == cgsEventGesture || event.systemEventType == cgsEventDockControl) {
        services_.trace.line(fmt::format(
            "[tap] et={} hid={} phase={} motion={} pad3f={} mouse2f={} suppressed={}", event.systemEventType,
            event.gestureHIDType, event.gesturePhase, event.swipeMotion, pad3f, mouse2f, suppressed));
    }
}

} // namespace fw
