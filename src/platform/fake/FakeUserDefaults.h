#pragma once

#include "platform/UserDefaults.h"
#include "platform/fake/FakeJournal.h"

#include <map>

namespace fw {

// Preferences in memory. Calls are journalled as "defaults.get <key>", "defaults.set <key> <value>" (a text
// in double quotes, a Boolean as true or false; store journals as set does) and "defaults.remove <key>"; a
// failing read answers nothing and a failing change changes nothing.
class FakeUserDefaults : public UserDefaults {
public:
    explicit FakeUserDefaults(FakeJournal& journal)
        : journal_(journal) {}

    // What a test sets up or looks at, without a journal entry.
    void preset(const std::string& key, DefaultsValue value) {
        values_.insert_or_assign(key, std::move(value));
    }
    std::optional<DefaultsValue> stored(const std::string& key) const;

    std::optional<DefaultsValue> value(const std::string& key) const override;
    void set(const std::string& key, DefaultsValue value) override;
    // A failing store says "the preferences file cannot be written".
    tl::expected<void, std::string> store(const std::string& key, DefaultsValue value) override;
    void remove(const std::string& key) override;

private:
    FakeJournal& journal_;
    std::map<std::string, DefaultsValue> values_;
};

} // namespace fw
