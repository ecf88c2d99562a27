/*
 * Decides for each mouse-button press whether a binding fires and whether the press is dropped.
 * The constructor sorts the enabled mouse-button bindings by button. handleDown filters them by
 * exact modifiers and mouse, then either fires at once, defers through a timer, or drops the press
 * to re-post it later. One timer per button, keyed by a serial, lives in pending_, and every new
 * press of that button cancels it. Releases follow their presses through suppressedButtons_.
 */
#include "engine/MouseEngine.h"

#include "profiles/ModifierName.h"
#include "profiles/ModifierSymbols.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace fw {
namespace {

// "double-click button 2 (Alt+Super) on MX Master": the modifiers as a PC keyboard names them, the mouse by
// its name, else its serial number.
std::string describe(const MouseButtonTrigger& trigger) {
    std::string text = fmt::format("{} button {}", clickCountWord(trigger.clicks), trigger.button);
    if (!trigger.modifiers.empty()) {
        text += " (" + modifierNames(trigger.modifiers) + ")";
    }
    if (trigger.device) {
        text += " on " + trigger.device->name.value_or(trigger.device->serial.value_or("unknown device"));
    }
    return text;
}

std::optional<MouseEngine::Binding> compile(const ProfileBinding& binding) {
    const auto* trigger = std::get_if<MouseButtonTrigger>(&binding.trigger.kind);
    // A binding of no clicks could never match a press, which counts at least one.
    if (!binding.isEnabled() || trigger == nullptr || trigger->button < 0 || trigger->clicks < 1) {
        return std::nullopt;
    }
    // An absent fire mode means wait and an absent suppress means drop; source points into the
    // bindings the engine keeps.
    return MouseEngine::Binding{
        .clicks = trigger->clicks,
        .flags = modifierFlags(trigger->modifiers),
        .deviceKey = trigger->device ? std::optional(trigger->device->matchKey()) : std::nullopt,
        .fireMode = trigger->fireMode.value_or(MouseFireMode::wait),
        .suppress = trigger->suppress.value_or(true),
        .source = &binding,
    };
}

bool isDown(InputEventType type) {
    return type == InputEventType::leftMouseDown || type == InputEventType::rightMouseDown ||
           type == InputEventType::otherMouseDown;
}

bool isUp(InputEventType type) {
    return type == InputEventType::leftMouseUp || type == InputEventType::rightMouseUp ||
           type == InputEventType::otherMouseUp;
}

} // namespace

std::string MouseEngine::Binding::label() const {
    // std::get cannot throw here: compile only makes Bindings from mouse-button triggers.
    return describe(std::get<MouseButtonTrigger>(source->trigger.kind));
}

MouseEngine::MouseEngine(std::shared_ptr<const MergedBindings> bindings, Services services)
    : services_(services)
    , bindings_(std::move(bindings))
    , identityCache_(services.registry) {
    // Bindings are visited in priority order, so each list keeps that order; only buttons with a
    // compiled binding get a key, and handle passes every other button.
    for (const auto& binding : *bindings_) {
        if (auto compiled = compile(binding)) {
            const auto button = std::get<MouseButtonTrigger>(binding.trigger.kind).button;
            byButton_[button].push_back(std::move(*compiled));
        }
    }
}

MouseEngine::~MouseEngine() {
    cancelPending();
}

double MouseEngine::doubleClickInterval(const SystemPreferences& preferences) {
    const auto value = preferences.userDefault("com.apple.mouse.doubleClickThreshold");
    const double* seconds = value ? std::get_if<double>(&*value) : nullptr;
    // A missing, non-double, infinite, NaN, zero or negative value falls back: 0 gives 0.5, while
    // 0.35 stays 0.35.
    return seconds && std::isfinite(*seconds) && *seconds > 0 ? *seconds : defaultDoubleClickInterval;
}

std::vector<InputTap::Swallowable::Press> MouseEngine::swallowableButtons() const {
    std::vector<InputTap::Swallowable::Press> buttons;
    for (const auto& [button, bindings] : byButton_) {
        for (const auto& binding : bindings) {
            const InputTap::Swallowable::Press press{button, binding.flags};
            // Only suppressing bindings count, and each button and modifier pair only once:
            // single- and double-click bindings on button 2 with the same modifiers give one
            // entry.
            if (binding.suppress && std::find(buttons.begin(), buttons.end(), press) == buttons.end()) {
                buttons.push_back(press);
            }
        }
    }
    return buttons;
}

bool MouseEngine::handle(const InputEvent& event) {
    if (event.isSyntheticKey()) {
        return false; // our own clicks, put back or posted by an action
    }
    const auto bindings = byButton_.find(event.buttonNumber);
    if (bindings == byButton_.end()) {
        return false;
    }
    if (isDown(event.type)) {
        return !captureMode && handleDown(event.buttonNumber, bindings->second, event);
    }
    if (isUp(event.type)) {
        // erase yields 1 only when the press was dropped, so the release is dropped too and the
        // mark is cleared for the next press.
        return suppressedButtons_.erase(event.buttonNumber) > 0;
    }
    return false;
}

bool MouseEngine::handleDown(std::int64_t button, const std::vector<Binding>& bindings,
                             const InputEvent& event) {
    // A click state of 0 counts as one click; the mask keeps other flag bits out of the exact
    // comparison below.
    const std::int64_t count = std::max<std::int64_t>(event.clickState, 1);
    const std::uint64_t mods = event.flags & ModifierFlags::primaryMask;
    // The registry lookup sits in the path of the tap's answer: only where a binding listens to one mouse.
    const bool scoped =
        std::ranges::any_of(bindings, [](const Binding& binding) { return binding.deviceKey.has_value(); });
    const auto sender = scoped ? identityCache_.matchKey(event.senderID) : std::nullopt;
    // The earlier press's deferred work is cancelled without running: a double-click's second
    // press (count 2) cancels what the first press scheduled.
    takePending(button, std::nullopt);

    std::vector<const Binding*> candidates;
    for (const auto& binding : bindings) {
        if (binding.flags == mods && (!binding.deviceKey || binding.deviceKey == sender)) {
            candidates.push_back(&binding);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const Binding* exact = nullptr;
    bool higher = false;
    bool hold = false;
    for (const Binding* candidate : candidates) {
        // The first match by priority wins, unless a later match is mouse-scoped and the current
        // one is not.
        if (candidate->clicks == count && (!exact || (!exact->deviceKey && candidate->deviceKey))) {
            exact = candidate;
        }
        higher = higher || candidate->clicks > count;
        // higher means a later click may still match; hold means a binding that drops that later
        // click needs this press held back.
        hold = hold || (candidate->clicks > count && candidate->suppress);
    }

    const auto putBack = [button, count, mods](MouseEngine& engine) { engine.repost(button, count, mods); };
    bool drop = false;
    if (!exact) {
        if (hold) {
            schedule(button, putBack);
        }
        // Without an exact match, the press is dropped, to be re-posted after the interval, only
        // when hold is set.
        drop = hold;
    } else if (!higher) {
        fire(*exact);
        drop = exact->suppress;
    } else {
        // A non-suppressing exact match whose press is held back for a suppressing higher binding
        // must get that press re-posted.
        const bool putsBack = hold && !exact->suppress;
        if (exact->fireMode == MouseFireMode::immediate) {
            fire(*exact);
            if (putsBack) {
                schedule(button, putBack);
            }
        } else {
            // In wait mode, a single-click binding with a double-click above it fires only if no
            // press follows within the interval.
            schedule(button, [binding = *exact, putsBack, putBack](MouseEngine& engine) {
                engine.fire(binding);
                if (putsBack) {
                    putBack(engine);
                }
            });
        }
        drop = hold || exact->suppress;
    }
    if (drop) {
        suppressedButtons_.insert(button);
    }
    return drop;
}

void MouseEngine::schedule(std::int64_t button, Work work) {
    std::lock_guard guard(pendingLock_);
    const std::uint64_t serial = ++lastSerial_;
    const TimerId timer = services_.loop.scheduleOnce(
        services_.doubleClickInterval(), [weak = weak_from_this(), button, serial, work = std::move(work)] {
            const auto engine = weak.lock();
            // The work runs only while this serial is still the button's entry; otherwise a later
            // press or schedule has taken it.
            if (engine && engine->takePending(button, serial)) {
                work(*engine);
            }
        });
    pending_[button] = {serial, timer};
}

bool MouseEngine::takePending(std::int64_t button, std::optional<std::uint64_t> serial) {
    std::lock_guard guard(pendingLock_);
    const auto found = pending_.find(button);
    // With no serial, whatever is pending is taken; with a serial, only that timer's own entry is
    // taken.
    if (found == pending_.end() || (serial && found->second.serial != *serial)) {
        return false;
    }
    services_.loop.cancel(found->second.timer);
    pending_.erase(found);
    return true;
}

void MouseEngine::cancelPending() {
    std::lock_guard guard(pendingLock_);
    for (const auto& [button, pending] : pending_) {
        services_.loop.cancel(pending.timer);
    }
    pending_.clear();
}

void MouseEngine::fire(const Binding& binding) {
    const auto& source = *binding.source;
    const auto label = binding.label();
    services_.log.append(fmt::format("Mouse: {} → {}", label, source.action.displayName()));
    services_.actions.run(source.action, std::nullopt, source.hud, label);
}

void MouseEngine::repost(std::int64_t button, std::int64_t clicks, std::uint64_t flags) {
    const Point at = services_.pointer.location();
    auto& source = services_.actions.keyEventSource();
    // Click states 1 to count make an ordinary multi-click: a count of 2 gives down 1, up 1, down
    // 2, up 2.
    for (std::int64_t i = 1; i <= clicks; ++i) {
        source.post(MouseButtonEvent{button, true, at, flags, i});
        source.post(MouseButtonEvent{button, false, at, flags, i});
    }
    services_.log.append(fmt::format("Mouse: unbound {}-click button {} re-posted", clicks, button));
}

} // namespace fw
