#pragma once

#include "log/EventLog.h"
#include "platform/SystemPreferences.h"

#include <mutex>

namespace fw {

// The gesture preferences are those of the macOS trackpad and mouse settings, which Linux does not keep:
// every preference is absent, so each reader falls back to its default. The first read says so in the
// activity log.
class LinuxSystemPreferences final : public SystemPreferences {
public:
    explicit LinuxSystemPreferences(EventLog& log)
        : log_(log) {}

    std::optional<PreferenceValue> appValue(std::string_view domain, std::string_view key) const override;
    std::optional<PreferenceValue> userDefault(std::string_view key) const override;

private:
    std::optional<PreferenceValue> absent() const;

    EventLog& log_;
    mutable std::once_flag told_;
};

} // namespace fw
