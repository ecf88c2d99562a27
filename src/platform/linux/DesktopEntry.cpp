/*
 * Reads a desktop entry's "[Desktop Entry]" group line by line into a map of trimmed keys to
 * unescaped values, and splits the Exec value into words for command. Comments, blank lines and
 * keys of other groups are skipped. command runs execWords on the Exec value, drops unquoted field
 * codes and turns each "%%" into "%".
 */
#include "platform/linux/DesktopEntry.h"

namespace fw {

namespace {

// A line of only spaces and tabs gives an empty view.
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
        // A backslash at the very end, or before a character not in the table, stays as written:
        // "a\sb" gives "a b", "\x" stays "\x".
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

// One word of an Exec line as written, and whether any of it was quoted: a quoted "%U" is an argument.
struct ExecWord {
    std::string text;
    bool quoted = false;
};

// Quoted words keep their spaces, and a backslash in quotes takes the next character as it is.
std::vector<ExecWord> execWords(std::string_view exec) {
    std::vector<ExecWord> words;
    std::optional<ExecWord> word;
    bool inQuotes = false;
    for (std::size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (c == ' ' && !inQuotes) {
            if (word) {
                words.push_back(std::move(*word));
                word.reset();
            }
            continue;
        }
        // A word begins at its first non-space character, even a quote, so "" makes an empty
        // quoted word.
        word = word.value_or(ExecWord{});
        // Outside quotes a backslash is kept as an ordinary character.
        if (inQuotes && c == '\\' && at + 1 < exec.size()) {
            word->text += exec[++at];
        } else if (c == '"') {
            inQuotes = !inQuotes;
            word->quoted = true;
        } else {
            word->text += c;
        }
    }
    if (word) {
        words.push_back(std::move(*word));
    }
    return words;
}

bool isFieldCode(const ExecWord& word) {
    // Only an unquoted word of exactly two characters counts: "%U" is dropped, "%%", "%Uf" and a
    // quoted "%U" are kept.
    return !word.quoted && word.text.size() == 2 && word.text[0] == '%' && word.text[1] != '%';
}

std::string withoutDoublePercents(std::string word) {
    // The search goes on one past the erased percent, so "%%%%" gives "%%" and not "%".
    for (auto at = word.find("%%"); at != std::string::npos; at = word.find("%%", at + 1)) {
        word.erase(at, 1);
    }
    return word;
}

} // namespace

DesktopEntry DesktopEntry::read(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    // Going up to size includes a last line with no newline; start then passes size and ends the
    // loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other header turns keys off until "[Desktop Entry]" comes again; a key repeated
            // later overwrites the earlier one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inMainGroup && equals != std::string_view::npos) {
            entry.keys_.insert_or_assign(std::string(trimmed(line.substr(0, equals))),
                                         unescapedValue(trimmed(line.substr(equals + 1))));
        }
    }
    return entry;
}

std::optional<std::string> DesktopEntry::value(std::string_view key) const {
    const auto found = keys_.find(key);
    return found == keys_.end() ? std::nullopt : std::optional(found->second);
}

std::vector<std::string> DesktopEntry::command() const {
    std::vector<std::string> command;
    // A missing Exec gives no words and so an empty command.
    for (ExecWord& word : execWords(value("Exec").value_or(""))) {
        if (!isFieldCode(word)) {
            command.push_back(withoutDoublePercents(std::move(word.text)));
        }
    }
    return command;
}

} // namespace fw
