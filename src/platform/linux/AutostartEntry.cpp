#include "platform/linux/AutostartEntry.h"

namespace fw {

namespace {

// The characters that make an Exec argument need quoting, and those that need a backslash inside quotes.
constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
constexpr std::string_view escapedInQuotes = "\"`$\\";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A string value's escapes undone: \s, \n, \t, \r and \\; any other backslash stays as written.
std::string unescapedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const std::string_view from = "sntr\\", to = " \n\t\r\\";
            if (const std::size_t escape = from.find(value[i + 1]); escape != std::string_view::npos) {
                out += to[escape];
                ++i;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// The first word of an Exec line: up to the first space, or a quoted word in which a backslash takes the
// next character as it is. "%%" stands for "%" either way.
std::optional<std::string> firstWord(std::string_view exec) {
    std::size_t i = exec.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return std::nullopt;
    }
    const bool quoted = exec[i] == '"';
    std::string word;
    for (i += quoted ? 1 : 0; i < exec.size() && exec[i] != (quoted ? '"' : ' '); ++i) {
        if (quoted && exec[i] == '\\' && i + 1 < exec.size()) {
            ++i;
        } else if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            ++i;
        }
        word += exec[i];
    }
    return word;
}

} // namespace

AutostartEntry AutostartEntry::read(std::string_view text) {
    AutostartEntry entry;
    bool inMainGroup = false;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Exec") {
            entry.program = firstWord(unescapedValue(value));
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        } else if (key == "X-GNOME-Autostart-enabled") {
            entry.enabled = value != "false";
        }
    }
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
