/*
 * Saves a variable's current value, then sets or unsets it; the destructor puts the saved value
 * back, or unsets the variable when it had none.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace fw {

// Sets an environment variable (or unsets it, with nothing) while it lives.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value)
        : name_(name) {
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironmentVariable() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the caller's name string must outlive this object.
    const char* name_;
    std::optional<std::string> previous_;
};

} // namespace fw
