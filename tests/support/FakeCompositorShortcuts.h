#pragma once

#include "platform/fake/FakeJournal.h"
#include "platform/linux/wayland/CompositorShortcuts.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace fw::testing {

// A compositor's shortcuts in memory, journalled as "shortcuts.set 46/0xc0000 …", "shortcuts.layout",
// "shortcuts.lifted true", and "shortcuts.lift 46/0xc0000" … "shortcuts.back 46/0xc0000" around a post. The
// presses in `refused` are held by another program: never registered. With `pressOfHeldKey` false it stands
// for a compositor that drops a press of a key still held.
class FakeCompositorShortcuts final : public CompositorShortcuts {
public:
    explicit FakeCompositorShortcuts(FakeJournal& journal)
        : journal_(journal) {}

    void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) override {
        std::string entry = "shortcuts.set";
        for (const auto& key : keys) {
            entry += " " + name(key);
        }
        journal_.record(entry);
        keys_ = keys;
    }
    void layoutChanged() override { journal_.record("shortcuts.layout"); }
    void setLifted(bool lifted) override {
        journal_.record(fmt::format("shortcuts.lifted {}", lifted));
        lifted_ = lifted;
    }
    bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) override {
        if (!registered(key)) {
            return false;
        }
        journal_.record("shortcuts.lift " + name(key));
        post();
        journal_.record("shortcuts.back " + name(key));
        return true;
    }

    bool takesPressOfHeldKey() const override { return pressOfHeldKey; }

    bool registered(const InputTap::Swallowable::Press& key) const {
        return !lifted_ && std::find(keys_.begin(), keys_.end(), key) != keys_.end() &&
               std::find(refused.begin(), refused.end(), key) == refused.end();
    }

    std::vector<InputTap::Swallowable::Press> refused;
    bool pressOfHeldKey = true;

private:
    static std::string name(const InputTap::Swallowable::Press& key) {
        return fmt::format("{}/{:#x}", key.code, key.flags);
    }

    FakeJournal& journal_;
    std::vector<InputTap::Swallowable::Press> keys_;
    bool lifted_ = false;
};

} // namespace fw::testing
