#include "engine/SequenceMatcher.h"

#include "profiles/ModifierName.h"

#include <algorithm>

namespace fw {

namespace {

bool matches(std::int64_t keyCode, std::uint64_t flags, std::int64_t expectedKey,
             std::uint64_t expectedFlags) {
    return keyCode == expectedKey && flags == expectedFlags;
}

} // namespace

SequenceMatcher::SequenceMatcher(const KeySequenceDefinition& def)
    : minPauseBeforeFirstKeystroke_(def.minPauseBeforeFirstKeystroke)
    , maxPauseBetweenKeystrokes_(def.maxPauseBetweenKeystrokes)
    , minSequenceDuration_(def.minSequenceDuration) {
    steps_.reserve(def.keystrokes.size());
    for (const auto& keystroke : def.keystrokes) {
        steps_.push_back({keystroke.keyCode, keystroke.modifiers ? modifierFlags(*keystroke.modifiers) : 0,
                          keystroke.requiresKeyUp()});
    }
    pendingUps_.reserve(steps_.size());
}

bool SequenceMatcher::feedDown(std::int64_t keyCode, std::uint64_t flags, double at,
                               std::optional<double> idle) {
    if (steps_.empty()) {
        return false;
    }
    if (index_ >= 1 && index_ < steps_.size() &&
        matches(keyCode, flags, steps_[index_].keyCode, steps_[index_].flags) &&
        at - lastDownTime_ <= maxPauseBetweenKeystrokes_) {
        return accept(keyCode, at);
    }
    // Any key-down that does not continue the match ends it; the same key-down may begin a new one.
    reset();
    if (!matches(keyCode, flags, steps_[0].keyCode, steps_[0].flags) || !quietEnoughToStart(idle)) {
        return false;
    }
    startTime_ = at;
    return accept(keyCode, at);
}

bool SequenceMatcher::feedUp(std::int64_t keyCode, double at) {
    const auto pending = std::find(pendingUps_.begin(), pendingUps_.end(), keyCode);
    if (pending == pendingUps_.end()) {
        return false;
    }
    pendingUps_.erase(pending);
    return completeIfDone(at);
}

bool SequenceMatcher::completeIfDone(double at) {
    // An empty sequence is never complete, so it never fires.
    if (steps_.empty() || index_ != steps_.size() || !pendingUps_.empty()) {
        return false;
    }
    const double duration = at - startTime_;
    reset();
    // Too fast: dropped, not fired.
    return !(minSequenceDuration_ > 0 && duration <= minSequenceDuration_);
}

bool SequenceMatcher::accept(std::int64_t keyCode, double at) {
    lastDownTime_ = at;
    if (steps_[index_].requireKeyUp &&
        std::find(pendingUps_.begin(), pendingUps_.end(), keyCode) == pendingUps_.end()) {
        pendingUps_.push_back(keyCode);
    }
    ++index_;
    return completeIfDone(at);
}

// The first keystroke needs a quiet time since the previous key-down only when the sequence asks for one; the
// first key-down the engine ever sees may always start it.
bool SequenceMatcher::quietEnoughToStart(std::optional<double> idle) const {
    return !(minPauseBeforeFirstKeystroke_ > 0 && idle && *idle < minPauseBeforeFirstKeystroke_);
}

void SequenceMatcher::reset() {
    index_ = 0;
    pendingUps_.clear();
}

} // namespace fw
