/*
 * Works out which desktop family a session runs from its environment variables, read through a
 * lookup the caller passes in; desktopEnvironmentOfProcess passes one that reads this process's
 * own environment. desktopEnvironment tries its sources in a fixed order and returns at the first
 * that decides, lowering case before every comparison. The is* helpers then compare the name that
 * result carries.
 */
#include "platform/linux/dbus/DesktopEnvironment.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fw {

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        // Lowers only ASCII A to Z; every other byte, including those of UTF-8 letters, passes
        // through unchanged, so comparisons do not depend on the locale.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return result;
}

// Splits a colon-separated list and drops empty entries: "ubuntu::GNOME:" gives "ubuntu" and
// "GNOME". The views point into the caller's string, so they stay valid only while that string
// lives.
std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> found;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto entry = list.substr(0, colon);
        if (!entry.empty()) {
            found.push_back(entry);
        }
        // At the last entry find gives npos and substr(0, npos) already took the rest, so the list
        // is emptied to end the loop.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return found;
}

// A desktop's name as XDG_CURRENT_DESKTOP gives it ("KDE", "GNOME").
std::optional<DesktopFamily> familyOfEntry(std::string_view entry) {
    const std::string name = lowered(entry);
    if (name == "gnome") {
        return DesktopFamily::gnome;
    }
    if (name == "kde") {
        return DesktopFamily::kde;
    }
    return std::nullopt;
}

// A session's name as the display manager gives it ("gnome-xorg", "plasma", "plasmax11", "ubuntu").
std::optional<DesktopFamily> familyOfSession(std::string_view session) {
    const std::string name = lowered(session);
    // Prefixes catch names such as "gnome-xorg"; only the exact name "ubuntu" is taken as GNOME.
    if (name.starts_with("gnome") || name == "ubuntu") {
        return DesktopFamily::gnome;
    }
    if (name.starts_with("plasma") || name.starts_with("kde")) {
        return DesktopFamily::kde;
    }
    return std::nullopt;
}

} // namespace

DesktopEnvironment desktopEnvironment(const EnvironmentVariable& variable) {
    const auto current = variable("XDG_CURRENT_DESKTOP").value_or("");
    const auto listed = entries(current);
    // Any entry may name the family, but the name returned is always the first entry:
    // "ubuntu:GNOME" gives {gnome, "ubuntu"}.
    for (const auto entry : listed) {
        if (const auto family = familyOfEntry(entry)) {
            return {*family, std::string(listed.front())};
        }
    }
    // A non-empty XDG_CURRENT_DESKTOP that names no known family still decides: "XFCE" gives
    // {other, "XFCE"}, and the session variables are never consulted.
    if (!listed.empty()) {
        return {DesktopFamily::other, std::string(listed.front())};
    }
    // Reached only when XDG_CURRENT_DESKTOP is unset, empty or all colons; both session variables
    // are tried for a known family before either is used as a bare name.
    for (const char* name : {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION"}) {
        const auto session = variable(name).value_or("");
        if (const auto family = familyOfSession(session)) {
            return {*family, session};
        }
    }
    if (lowered(variable("KDE_FULL_SESSION").value_or("")) == "true") {
        return {DesktopFamily::kde, "KDE"};
    }
    // Only whether the variable is set matters; a set but empty value still counts as GNOME.
    if (variable("GNOME_DESKTOP_SESSION_ID")) {
        return {DesktopFamily::gnome, "GNOME"};
    }
    // Second pass: an unrecognised but non-empty session name is kept as the name with family
    // other; empty values are skipped.
    for (const char* name : {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION"}) {
        if (auto session = variable(name); session && !session->empty()) {
            return {DesktopFamily::other, std::move(*session)};
        }
    }
    // Nothing named a desktop: family other with an empty name, which notAvailable turns into
    // "this desktop".
    return {};
}

std::optional<std::string> processVariable(std::string_view name) {
    // std::getenv needs a NUL-terminated name, which a string_view need not be, hence the copy. A
    // variable set to the empty string yields an empty string, not nullopt.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

DesktopEnvironment desktopEnvironmentOfProcess() {
    return desktopEnvironment(processVariable);
}

bool isCinnamon(const DesktopEnvironment& desktop) {
    const std::string name = lowered(desktop.name);
    // Checks the name whatever the family: "X-Cinnamon" comes from XDG_CURRENT_DESKTOP, names
    // beginning "cinnamon" from the session variables.
    return name == "x-cinnamon" || name.starts_with("cinnamon");
}

bool isMate(const DesktopEnvironment& desktop) {
    // Requiring family other rejects a list such as "MATE:GNOME", which gives family gnome with
    // the name "MATE".
    return desktop.family == DesktopFamily::other && lowered(desktop.name) == "mate";
}

bool isXfce(const DesktopEnvironment& desktop) {
    return desktop.family == DesktopFamily::other && lowered(desktop.name) == "xfce";
}

bool isLxqt(const DesktopEnvironment& desktop) {
    return desktop.family == DesktopFamily::other && lowered(desktop.name) == "lxqt";
}

} // namespace fw
