/*
 * Keeps preferences in a map and answers the UserDefaults calls from it. Each value, set, store
 * and remove call is journalled first, and a call the journal fails reads nothing, returns an
 * error or leaves the map as it was. set goes through store and drops its result, and store writes
 * through preset, so stored shows what it wrote.
 */
#include "platform/fake/FakeUserDefaults.h"

#include "base/Overloaded.h"

#include <fmt/format.h>

namespace fw {

namespace {

// Gives the value's text for the journal, e.g. true, 0.5 or "dark".
std::string describe(const DefaultsValue& value) {
    return std::visit(Overloaded{[](bool b) { return std::string(b ? "true" : "false"); },
                                 [](double d) { return fmt::format("{}", d); },
                                 [](const std::string& s) { return fmt::format("\"{}\"", s); }},
                      value);
}

} // namespace

std::optional<DefaultsValue> FakeUserDefaults::stored(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<DefaultsValue> FakeUserDefaults::value(const std::string& key) const {
    if (journal_.record("defaults.get " + key)) {
        return std::nullopt;
    }
    return stored(key);
}

void FakeUserDefaults::set(const std::string& key, DefaultsValue value) {
    (void)store(key, std::move(value));
}

tl::expected<void, std::string> FakeUserDefaults::store(const std::string& key, DefaultsValue value) {
    // The journal line is written before the outcome is decided, so a failed store still shows in
    // the journal.
    if (journal_.record(fmt::format("defaults.set {} {}", key, describe(value)))) {
        return tl::unexpected(std::string("the preferences file cannot be written"));
    }
    preset(key, std::move(value));
    return {};
}

void FakeUserDefaults::remove(const std::string& key) {
    if (!journal_.record("defaults.remove " + key)) {
        values_.erase(key);
    }
}

} // namespace fw
