#pragma once

#include "platform/AXError.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

using Journal = std::vector<std::string>;

// Every call the fake services answer, in call order, and the calls a test wants to fail. An entry is the
// call's name and its arguments separated by spaces ("ax.set win1 AXSize 800x600", "pointer.warp 10 20").
class FakeJournal {
public:
    // Records one call; answers the error the call must fail with when a failure rule matches it.
    std::optional<AXError> record(std::string entry);

    // Calls whose entry is prefix, or starts with prefix and a space, fail with error: every time, or only
    // the next `times` times.
    void fail(std::string prefix, AXError error = AXError::failure, std::optional<int> times = std::nullopt);
    void clearFailures();

    Journal entries() const;
    // Only the entries that are prefix or start with prefix and a space.
    Journal entries(std::string_view prefix) const;
    void clear();

private:
    struct Rule {
        std::string prefix;
        AXError error;
        std::optional<int> remaining;
    };

    mutable std::mutex lock_; // guards entries_ and rules_
    Journal entries_;
    std::vector<Rule> rules_;
};

} // namespace fw
