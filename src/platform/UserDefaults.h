#pragma once

#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <variant>

namespace fw {

// One stored preference. The three kinds stay apart: a text "true" or a number 1 never reads as a Boolean.
using DefaultsValue = std::variant<bool, double, std::string>;

// The application's small typed preferences (the engine switch, diagnostics switches, how far the tour got),
// kept across runs. Main thread only.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Nothing when the key was never set or was removed.
    virtual std::optional<DefaultsValue> value(const std::string& key) const = 0;
    // Takes effect at once for later reads; a value that cannot be kept is logged by the implementation.
    virtual void set(const std::string& key, DefaultsValue value) = 0;
    // For a choice a person makes, who must not see it taken only to find it gone at the next start: the
    // value is kept, or nothing changes and the reason (logged by the implementation) comes back.
    virtual tl::expected<void, std::string> store(const std::string& key, DefaultsValue value) = 0;
    virtual void remove(const std::string& key) = 0;

    // The stored value when it is of that kind; nothing when it is absent or of another kind.
    std::optional<bool> boolean(const std::string& key) const { return as<bool>(key); }
    std::optional<double> number(const std::string& key) const { return as<double>(key); }
    std::optional<std::string> text(const std::string& key) const { return as<std::string>(key); }

private:
    template <class T> std::optional<T> as(const std::string& key) const {
        const auto stored = value(key);
        if (!stored || !std::holds_alternative<T>(*stored)) {
            return std::nullopt;
        }
        return std::get<T>(*stored);
    }
};

} // namespace fw
