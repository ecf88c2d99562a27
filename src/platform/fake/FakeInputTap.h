#pragma once

#include "platform/InputTap.h"
#include "platform/fake/FakeJournal.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace fw {

// The session as a test plays it: the test sends events, the enabled taps see them in the order they were
// created, each on its own executor, and an active tap that drops an event ends its way. Calls are
// journalled as "tap.create <n> active|listenOnly mask=<hex>", "tap.enable <n>", "tap.disable <n>" and
// "tap.remove <n>", taps numbered from 1, and "tap.capturingKeys on|off"; a failing create answers none.
class FakeInputTap : public InputTap {
public:
    explicit FakeInputTap(FakeJournal& journal)
        : journal_(journal) {}

    std::unique_ptr<Handle> create(const Options& options, Executor& thread, Callback callback) override;
    void setCapturingKeys(bool capturing) override;

    // The system produces an event. It moves on as the taps' executors run.
    void send(const InputEvent& event);
    // The events that went past every tap, and those an active tap dropped, in the order they got there.
    std::vector<InputEvent> passed() const;
    std::vector<InputEvent> dropped() const;
    // What tap n (from 1) was last told it may drop; the fake itself drops whatever an active tap answers.
    InputTap::Swallowable swallowable(std::size_t number) const;

private:
    struct Tap;
    class TapHandle;

    // Hands the event to the first tap from `from` on that sees it, or lets it pass.
    void deliver(const InputEvent& event, std::size_t from);
    void answered(const InputEvent& event, std::size_t index, bool drop);

    FakeJournal& journal_;
    mutable std::mutex lock_; // guards taps_, passed_ and dropped_; callbacks run without it
    std::vector<std::shared_ptr<Tap>> taps_;
    std::vector<InputEvent> passed_;
    std::vector<InputEvent> dropped_;
};

} // namespace fw
