#pragma once

namespace fw {

// Whether the user trusts the program to observe input and drive other applications' windows.
class Permissions {
public:
    virtual ~Permissions() = default;
    virtual bool isTrusted() const = 0;
    // Asks the system to show its prompt for the permission; answers the trust at that moment.
    virtual bool requestTrust() = 0;
    // Shows the user where the permission is given on this system. Main thread; does not wait for the user.
    virtual void openAccessibilitySettings() = 0;
};

} // namespace fw
