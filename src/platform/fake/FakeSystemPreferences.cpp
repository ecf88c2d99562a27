/*
 * Stores values in one map keyed by domain and key, with user defaults under the empty domain.
 * Reads journal first and answer absent on failure or on a missing key. Unlike the other stores
 * here, the map has no lock.
 */
#include "platform/fake/FakeSystemPreferences.h"

#include <fmt/format.h>

namespace fw {

void FakeSystemPreferences::setAppValue(const std::string& domain, const std::string& key,
                                        PreferenceValue value) {
    // insert_or_assign replaces any earlier value for the same pair.
    values_.insert_or_assign({domain, key}, std::move(value));
}

void FakeSystemPreferences::setUserDefault(const std::string& key, PreferenceValue value) {
    values_.insert_or_assign({std::string{}, key}, std::move(value));
}

void FakeSystemPreferences::clear() {
    values_.clear();
}

std::optional<PreferenceValue> FakeSystemPreferences::appValue(std::string_view domain,
                                                               std::string_view key) const {
    return read(fmt::format("prefs.app {} {}", domain, key), domain, key);
}

std::optional<PreferenceValue> FakeSystemPreferences::userDefault(std::string_view key) const {
    return read(fmt::format("prefs.user {}", key), {}, key);
}

std::optional<PreferenceValue> FakeSystemPreferences::read(std::string entry, std::string_view domain,
                                                           std::string_view key) const {
    if (journal_.record(std::move(entry))) {
        return std::nullopt;
    }
    // userDefault passes an empty domain, so it finds exactly what setUserDefault stored. An app
    // value set with an empty domain is read as a user default too.
    const auto found = values_.find(std::pair{std::string{domain}, std::string{key}});
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace fw
