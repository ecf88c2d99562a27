#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// What the session reads of a freedesktop desktop entry: the keys of its main group ("[Desktop Entry]"),
// with their string escapes undone. Other groups (the entry's actions) don't count.
class DesktopEntry {
public:
    static DesktopEntry read(std::string_view text);

    std::optional<std::string> value(std::string_view key) const;
    // The Exec line's words with their quoting undone, the field codes ("%U") a launcher fills in left out
    // and "%%" made a percent sign; empty without an Exec line.
    std::vector<std::string> command() const;

private:
    std::map<std::string, std::string, std::less<>> keys_;
};

} // namespace fw
