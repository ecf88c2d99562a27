/*
 * Appends every call entry to one list and checks it against the failure rules under a single
 * lock. The first matching rule, in the order added, decides the error, and a counted rule is
 * erased once it is spent.
 */
#include "platform/fake/FakeJournal.h"

namespace fw {

namespace {

bool matches(std::string_view entry, std::string_view prefix) {
    // Prefix ending at a word boundary: "pointer" matches "pointer" and "pointer x" but not
    // "pointer.warp".
    return entry.starts_with(prefix) && (entry.size() == prefix.size() || entry[prefix.size()] == ' ');
}

} // namespace

std::optional<AXError> FakeJournal::record(std::string entry) {
    std::lock_guard guard(lock_);
    std::optional<AXError> failure;
    for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
        if (!matches(entry, rule->prefix)) {
            continue;
        }
        failure = rule->error;
        // With times 2, the first match leaves 1 and the second reaches 0 and erases the rule. The
        // loop breaks at once, so the erased iterator is never advanced.
        if (rule->remaining && --*rule->remaining == 0) {
            rules_.erase(rule);
        }
        break;
    }
    entries_.push_back(std::move(entry));
    return failure;
}

void FakeJournal::fail(std::string prefix, AXError error, std::optional<int> times) {
    // A count of zero or less adds no rule at all.
    if (times && *times <= 0) {
        return;
    }
    std::lock_guard guard(lock_);
    rules_.push_back({std::move(prefix), error, times});
}

void FakeJournal::clearFailures() {
    std::lock_guard guard(lock_);
    rules_.clear();
}

Journal FakeJournal::entries() const {
    std::lock_guard guard(lock_);
    return entries_;
}

Journal FakeJournal::entries(std::string_view prefix) const {
    std::lock_guard guard(lock_);
    Journal found;
    for (const auto& entry : entries_) {
        if (matches(entry, prefix)) {
            found.push_back(entry);
        }
    }
    return found;
}

void FakeJournal::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
}

} // namespace fw
