#pragma once

#include <optional>
#include <string>

namespace fw {

// What the program says about itself.
class AppInfo {
public:
    // The version this build was made as ("0.1.0").
    static std::string version();
    // The maker's support address this build was made with; empty when it has none.
    static std::string supportAddress();
    // The address of the update feed this build was made with; empty when it has none.
    static std::string updateFeed();
    // The mail link for feedback: the support address with the subject "Fernwright feedback"; none
    // without an address.
    static std::optional<std::string> feedbackURL();
    // "mailto:" + address + "?subject=" + the subject percent-encoded as a URL query allows; none when the
    // address is empty or would not make a valid link.
    static std::optional<std::string> mailURL(const std::string& address, const std::string& subject);
};

} // namespace fw
