/*
 * Simulates a chain of event taps. send hands an event to the first tap that sees it by posting
 * work to that tap's executor. Each answer either drops the event or resumes the walk at the next
 * tap, until the event lands in passed_ or dropped_. Taps are kept in creation order and shared
 * with their handles, which change enabled and removed under the owner's lock_.
 */
#include "platform/fake/FakeInputTap.h"

#include <fmt/format.h>

namespace fw {

// State shared by taps_ and the handle. Removed taps stay in taps_, so tap numbers and indexes
// remain stable.
struct FakeInputTap::Tap {
    std::size_t number = 0;
    Options options;
    Executor& thread;
    Callback callback;
    bool enabled = false;
    bool removed = false;
    Swallowable swallowable;

    // Tap-disabled notices reach every enabled tap whatever its mask, while other types must be in
    // the mask.
    bool sees(InputEventType type) const {
        const bool notice =
            type == InputEventType::tapDisabledByTimeout || type == InputEventType::tapDisabledByUserInput;
        return enabled && !removed && (notice || inMask(options.eventMask, type));
    }
};

class FakeInputTap::TapHandle : public InputTap::Handle {
public:
    TapHandle(FakeInputTap& owner, std::shared_ptr<Tap> tap)
        : owner_(owner)
        , tap_(std::move(tap)) {}

    // Destroying the handle only marks the tap removed, and an event already posted to its
    // executor rechecks sees and moves on.
    ~TapHandle() override {
        owner_.journal_.record(fmt::format("tap.remove {}", tap_->number));
        std::lock_guard guard(owner_.lock_);
        tap_->removed = true;
    }

    void setEnabled(bool enabled) override {
        owner_.journal_.record(fmt::format("tap.{} {}", enabled ? "enable" : "disable", tap_->number));
        std::lock_guard guard(owner_.lock_);
        tap_->enabled = enabled;
    }

    bool isEnabled() const override {
        std::lock_guard guard(owner_.lock_);
        return tap_->enabled;
    }

    void setSwallowable(const Swallowable& swallowable) override {
        std::lock_guard guard(owner_.lock_);
        tap_->swallowable = swallowable;
    }

private:
    FakeInputTap& owner_;
    std::shared_ptr<Tap> tap_;
};

std::unique_ptr<InputTap::Handle> FakeInputTap::create(const Options& options, Executor& thread,
                                                       Callback callback) {
    std::size_t number = 0;
    {
        std::lock_guard guard(lock_);
        number = taps_.size() + 1;
    }
    const char* mode = options.mode == Mode::active ? "active" : "listenOnly";
    if (journal_.record(fmt::format("tap.create {} {} mask={:#x}", number, mode, options.eventMask))) {
        // A failed create journals the number but keeps no tap, so the next create reuses that
        // number.
        return nullptr;
    }
    auto tap = std::make_shared<Tap>(Tap{number, options, thread, std::move(callback), false, false, {}});
    std::lock_guard guard(lock_);
    taps_.push_back(tap);
    return std::make_unique<TapHandle>(*this, std::move(tap));
}

void FakeInputTap::setCapturingKeys(bool capturing) {
    journal_.record(fmt::format("tap.capturingKeys {}", capturing ? "on" : "off"));
}

void FakeInputTap::send(const InputEvent& event) {
    deliver(event, 0);
}

void FakeInputTap::deliver(const InputEvent& event, std::size_t from) {
    std::lock_guard guard(lock_);
    for (std::size_t index = from; index < taps_.size(); ++index) {
        const auto& tap = taps_[index];
        if (tap->sees(event.type)) {
            // Captures the tap's shared_ptr and a copy of the event, so the work stays valid after
            // the handle goes.
            tap->thread.post([this, tap, event, index] {
                bool seen = false;
                {
                    std::lock_guard guard(lock_);
                    seen = tap->sees(event.type); // removed or disabled since: the event goes on without it
                }
                // Drops only when the tap still sees the event, its callback answers true and it
                // is active. A listen-only tap that answers true still passes the event on.
                answered(event, index, seen && tap->callback(event) && tap->options.mode == Mode::active);
            });
            return;
        }
    }
    // No tap from `from` onward sees the event, so it went past them all.
    passed_.push_back(event);
}

void FakeInputTap::answered(const InputEvent& event, std::size_t index, bool drop) {
    if (drop) {
        std::lock_guard guard(lock_);
        dropped_.push_back(event);
        return;
    }
    // Resumes at the next index. With taps 1 and 2 enabled, tap 1 answering no sends the event on
    // to index 1.
    deliver(event, index + 1);
}

std::vector<InputEvent> FakeInputTap::passed() const {
    std::lock_guard guard(lock_);
    return passed_;
}

std::vector<InputEvent> FakeInputTap::dropped() const {
    std::lock_guard guard(lock_);
    return dropped_;
}

InputTap::Swallowable FakeInputTap::swallowable(std::size_t number) const {
    std::lock_guard guard(lock_);
    // Out-of-range numbers, including 0, answer a default Swallowable.
    return number >= 1 && number <= taps_.size() ? taps_[number - 1]->swallowable : Swallowable{};
}

} // namespace fw
