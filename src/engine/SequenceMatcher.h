#pragma once

#include "profiles/KeySequenceDefinition.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// Follows one key sequence through the keyboard's events: how many keystrokes matched so far, which keys of
// matched keystrokes still have to be released, and when the current match began. Times are in seconds.
// Runs on the "event-tap" thread only, one event at a time.
class SequenceMatcher {
public:
    explicit SequenceMatcher(const KeySequenceDefinition& def);

    // A key-down that is not an auto-repeat. `flags` are the event's primary modifiers; `idle` is the time
    // since the previous key-down of any key, absent before the first. True when this key-down completes the
    // sequence.
    bool feedDown(std::int64_t keyCode, std::uint64_t flags, double at, std::optional<double> idle);

    // A key-up. True when it was the last release the sequence waited for and the sequence is complete.
    bool feedUp(std::int64_t keyCode, double at);

    // True when every keystroke matched, every required release came and the sequence took long enough. A
    // complete match resets the matcher, whether it fires or was too fast.
    bool completeIfDone(double at);

    // Keystrokes matched so far; the number (from 0) of the keystroke expected next.
    std::size_t index() const { return index_; }

private:
    // A keystroke reduced to what matching compares, its modifiers already turned into event flags.
    struct Step {
        std::int64_t keyCode = 0;
        std::uint64_t flags = 0;
        bool requireKeyUp = true;
    };

    bool accept(std::int64_t keyCode, double at);
    bool quietEnoughToStart(std::optional<double> idle) const;
    void reset();

    std::vector<Step> steps_;
    double minPauseBeforeFirstKeystroke_ = 0;
    double maxPauseBetweenKeystrokes_ = 0;
    double minSequenceDuration_ = 0;

    std::size_t index_ = 0;
    // A set of key codes kept as a vector: it never holds more than the sequence's keystrokes, and its
    // capacity is reserved up front so that no key event allocates.
    std::vector<std::int64_t> pendingUps_;
    double startTime_ = 0;
    double lastDownTime_ = 0;
};

} // namespace fw
