#pragma once

#include <string>
#include <tl/expected.hpp>

namespace fw {

// Starting the program when the user logs in. The registration lives with the system, not with the
// program's preferences. Main thread.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    // True while the program starts at login.
    virtual bool registered() const = 0;
    // The error is the system's, as it came.
    virtual tl::expected<void, std::string> registerItem() = 0;
    virtual tl::expected<void, std::string> unregisterItem() = 0;

    // Brings the registration to the wanted state; a state that already holds succeeds without a change.
    tl::expected<void, std::string> setEnabled(bool on);
};

} // namespace fw
