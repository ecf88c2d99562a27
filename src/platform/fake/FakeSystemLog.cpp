/*
 * Appends each written line to a vector guarded by lock_, so writers on any thread and a reading
 * test all see one order.
 */
#include "platform/fake/FakeSystemLog.h"

namespace fw {

void FakeSystemLog::write(std::string_view line) {
    std::lock_guard guard(lock_);
    lines_.emplace_back(line);
}

std::vector<std::string> FakeSystemLog::lines() const {
    std::lock_guard guard(lock_);
    return lines_;
}

void FakeSystemLog::clear() {
    std::lock_guard guard(lock_);
    lines_.clear();
}

} // namespace fw
