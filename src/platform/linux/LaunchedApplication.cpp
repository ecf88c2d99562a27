#include "platform/linux/LaunchedApplication.h"

#include "platform/linux/ProgramOnPath.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace fw {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string_view::npos
               ? std::string()
               : std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A desktop entry's value with its escapes ("\s", "\n", "\t", "\r", "\\") resolved.
std::string unescaped(std::string_view value) {
    static const std::map<char, char> escapes{
        {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const auto escape =
            at + 1 < value.size() && value[at] == '\\' ? escapes.find(value[at + 1]) : escapes.end();
        if (escape != escapes.end()) {
            text += escape->second;
            ++at;
        } else {
            text += value[at];
        }
    }
    return text;
}

// The keys of the entry's main group.
std::map<std::string, std::string> mainGroup(std::istream& in) {
    std::map<std::string, std::string> keys;
    std::string group;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            group = line;
            continue;
        }
        const auto equals = line.find('=');
        if (group != "[Desktop Entry]" || line.starts_with('#') || equals == std::string::npos) {
            continue;
        }
        keys.try_emplace(trimmed(line.substr(0, equals)), unescaped(trimmed(line.substr(equals + 1))));
    }
    return keys;
}

// The Exec line's words: quoted words keep their spaces, and a backslash in quotes takes the next character
// as it is.
std::vector<std::string> words(std::string_view command) {
    std::vector<std::string> found;
    std::optional<std::string> word;
    bool quoted = false;
    for (std::size_t at = 0; at < command.size(); ++at) {
        const char c = command[at];
        if (quoted && c == '\\' && at + 1 < command.size()) {
            *word += command[++at];
        } else if (c == '"') {
            quoted = !quoted;
            word = word.value_or("");
        } else if (c == ' ' && !quoted) {
            if (word) {
                found.push_back(std::move(*word));
                word.reset();
            }
        } else {
            word = word.value_or("") + c;
        }
    }
    if (word) {
        found.push_back(std::move(*word));
    }
    return found;
}

// A field code ("%U") stands for what the launcher fills in, which an entry started by itself gets none of;
// "%%" is a percent sign.
bool isFieldCode(const std::string& word) {
    return word.size() == 2 && word[0] == '%' && word[1] != '%';
}

std::string withoutDoublePercents(std::string word) {
    for (auto at = word.find("%%"); at != std::string::npos; at = word.find("%%", at + 1)) {
        word.erase(at, 1);
    }
    return word;
}

std::optional<std::filesystem::path> canonicalProgram(const std::string& program) {
    const auto found = program.find('/') == std::string::npos ? programOnPath(program)
                                                              : std::optional<std::filesystem::path>(program);
    std::error_code unknown;
    auto canonical = found ? std::filesystem::canonical(*found, unknown) : std::filesystem::path();
    return found && !unknown ? std::optional(std::move(canonical)) : std::nullopt;
}

std::vector<std::string> commandLineOf(ProcessId pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) {
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace

std::optional<LaunchedApplication> LaunchedApplication::ofDesktopEntry(const std::filesystem::path& entry) {
    std::ifstream in(entry);
    if (!in) {
        return std::nullopt;
    }
    const auto keys = mainGroup(in);
    const auto type = keys.find("Type");
    if (type == keys.end() || type->second != "Application") {
        return std::nullopt;
    }
    LaunchedApplication application;
    application.classes_.push_back(lowerCase(entry.stem().string()));
    if (const auto wmClass = keys.find("StartupWMClass"); wmClass != keys.end()) {
        application.classes_.push_back(lowerCase(wmClass->second));
    }
    const auto exec = keys.find("Exec");
    const auto command = exec == keys.end() ? std::vector<std::string>{} : words(exec->second);
    if (!command.empty()) {
        application.program_ = canonicalProgram(command.front());
        for (auto word = std::next(command.begin()); word != command.end(); ++word) {
            if (!isFieldCode(*word)) {
                application.arguments_.push_back(withoutDoublePercents(*word));
            }
        }
    }
    return application;
}

LaunchedApplication LaunchedApplication::ofProgram(const std::filesystem::path& program) {
    LaunchedApplication application;
    application.program_ = canonicalProgram(program.string());
    return application;
}

bool LaunchedApplication::owns(std::string_view applicationClass, ProcessId pid) const {
    return (!applicationClass.empty() && std::ranges::count(classes_, lowerCase(applicationClass)) > 0) ||
           runsIn(pid);
}

bool LaunchedApplication::runsIn(ProcessId pid) const {
    if (!program_ || pid <= 0) {
        return false;
    }
    std::error_code gone;
    const auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone);
    if (gone || executable != *program_) {
        return false;
    }
    const auto commandLine = commandLineOf(pid);
    // Files opened with it follow the entry's own arguments.
    return commandLine.size() > arguments_.size() &&
           std::equal(arguments_.begin(), arguments_.end(), std::next(commandLine.begin()));
}

} // namespace fw
