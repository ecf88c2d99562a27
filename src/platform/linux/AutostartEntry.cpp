#include "platform/linux/AutostartEntry.h"

#include "platform/linux/DesktopEntry.h"

namespace fw {

namespace {

// The characters that make an Exec argument need quoting, and those that need a backslash inside quotes.
constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
constexpr std::string_view escapedInQuotes = "\"`$\\";

} // namespace

AutostartEntry AutostartEntry::read(std::string_view text) {
    const DesktopEntry desktopEntry = DesktopEntry::read(text);
    AutostartEntry entry;
    if (const auto command = desktopEntry.command(); !command.empty()) {
        entry.program = command.front();
    }
    entry.hidden = desktopEntry.value("Hidden") == "true";
    entry.enabled = desktopEntry.value("X-GNOME-Autostart-enabled") != "false";
    return entry;
}

// Quoted when the path holds a reserved character, with the quoting's backslashes doubled again by the
// escaping of the key's string value, and "%" written as "%%".
tl::expected<std::string, std::string> AutostartEntry::execArgument(const std::string& path) {
    std::string quoted;
    bool needsQuotes = false;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return tl::unexpected("the program's path " + path + " holds a control character");
        }
        needsQuotes = needsQuotes || reserved.find(c) != std::string_view::npos;
        if (escapedInQuotes.find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (!needsQuotes) {
        return quoted; // nothing was escaped but "%"
    }
    std::string value = "\"";
    for (const char c : quoted) {
        value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return value + "\"";
}

} // namespace fw
