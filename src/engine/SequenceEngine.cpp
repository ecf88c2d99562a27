/*
 * feed passes each key event to every entry whose keyboard scope admits it, in the order the
 * entries were added, and collects the names, actions and messages of those that completed.
 */
#include "engine/SequenceEngine.h"

namespace fw {

namespace {

// An entry scoped to a keyboard never matches an event whose keyboard could not be identified.
bool reaches(const SequenceEngine::Entry& entry, std::optional<std::string_view> deviceKey) {
    // An entry with no device key admits events from any keyboard, including those whose keyboard
    // is unknown.
    return !entry.deviceKey || (deviceKey && *entry.deviceKey == *deviceKey);
}

} // namespace

void SequenceEngine::add(KeySequenceDefinition definition, const ProfileBinding& binding,
                         std::optional<std::string> deviceKey) {
    // The matcher is built from the definition before the definition is moved into the entry.
    SequenceMatcher matcher(definition);
    entries_.push_back({std::move(definition), std::move(matcher), &binding, std::move(deviceKey)});
}

std::vector<SequenceEngine::Completed> SequenceEngine::feed(KeyPhase phase, std::int64_t keyCode,
                                                            std::uint64_t flags, double at,
                                                            std::optional<std::string_view> deviceKey) {
    std::vector<Completed> completed;
    std::optional<double> idle;
    // Idle stays absent for key-ups and for the first key-down ever; key-downs at 1.0 and 1.4 give
    // an idle of 0.4.
    if (phase == KeyPhase::down && lastKeyDownTime_) {
        idle = at - *lastKeyDownTime_;
    }
    for (auto& entry : entries_) {
        if (!reaches(entry, deviceKey)) {
            continue;
        }
        const bool done = phase == KeyPhase::down ? entry.matcher.feedDown(keyCode, flags, at, idle)
                                                  : entry.matcher.feedUp(keyCode, at);
        if (done) {
            completed.push_back({entry.definition.name, entry.binding->action, entry.binding->hud});
        }
    }
    if (phase == KeyPhase::down) {
        // Updated after the loop so that every entry sees the same idle time. Key-downs from any
        // keyboard count, even those no entry admits.
        lastKeyDownTime_ = at;
    }
    return completed;
}

} // namespace fw
