#pragma once

#include "platform/SystemLog.h"

#include <mutex>
#include <string>
#include <vector>

namespace fw {

// Keeps every line in memory so a test can read what was logged, in order.
class FakeSystemLog final : public SystemLog {
public:
    void write(std::string_view line) override;
    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex lock_; // guards lines_
    std::vector<std::string> lines_;
};

} // namespace fw
