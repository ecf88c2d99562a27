#pragma once

#include "platform/SystemPreferences.h"
#include "platform/fake/FakeJournal.h"

#include <map>
#include <string>
#include <utility>

namespace fw {

// A preference store that starts empty. Reads are journalled as "prefs.app <domain> <key>" and
// "prefs.user <key>"; a failing read answers absent.
class FakeSystemPreferences : public SystemPreferences {
public:
    explicit FakeSystemPreferences(FakeJournal& journal)
        : journal_(journal) {}

    void setAppValue(const std::string& domain, const std::string& key, PreferenceValue value);
    void setUserDefault(const std::string& key, PreferenceValue value);
    void clear();

    std::optional<PreferenceValue> appValue(std::string_view domain, std::string_view key) const override;
    std::optional<PreferenceValue> userDefault(std::string_view key) const override;

private:
    using Store = std::map<std::pair<std::string, std::string>, PreferenceValue>;

    std::optional<PreferenceValue> read(std::string entry, std::string_view domain,
                                        std::string_view key) const;

    FakeJournal& journal_;
    Store values_; // user defaults under the empty domain
};

} // namespace fw
