#include "platform/linux/wayland/sway/SwayConfigBindings.h"

#include "base/FileIo.h"
#include "platform/linux/SettingsFiles.h"
#include "platform/linux/dbus/DesktopEnvironment.h"
#include "platform/linux/keys/Keysyms.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>
#include <wordexp.h>
#include <xkbcommon/xkbcommon.h>

namespace fw {

namespace {

namespace fs = std::filesystem;

// sway's names of the modifiers, which it reads in any case. A flag of 0: a modifier the program never asks
// for.
struct Modifier {
    std::string_view name;
    std::uint64_t flag;
};
constexpr Modifier modifiers[] = {
    {"shift", Keysyms::shiftFlag},
    {"lock", 0},
    {"control", Keysyms::controlFlag},
    {"ctrl", Keysyms::controlFlag},
    {"mod1", Keysyms::optionFlag},
    {"alt", Keysyms::optionFlag},
    {"mod2", 0},
    {"mod3", 0},
    {"mod4", Keysyms::commandFlag},
    {"super", Keysyms::commandFlag},
    {"mod5", 0},
};

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == text.npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string unquoted(std::string_view word) {
    if (word.size() >= 2 && (word.front() == '"' || word.front() == '\'') && word.back() == word.front()) {
        word = word.substr(1, word.size() - 2);
    }
    return std::string(word);
}

// The line's words, and what follows each word (the rest of the line after it, trimmed).
struct Words {
    std::vector<std::string> words;
    std::vector<std::string_view> rests;
};

Words wordsOf(std::string_view line) {
    Words split;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != line.npos) {
        std::size_t end = at;
        if (line[at] == '"' || line[at] == '\'') {
            end = line.find(line[at], at + 1);
            end = end == line.npos ? line.size() : end + 1;
        } else {
            end = std::min(line.find_first_of(" \t", at), line.size());
        }
        split.words.push_back(unquoted(line.substr(at, end - at)));
        split.rests.push_back(trimmed(line.substr(end)));
        at = end;
    }
    return split;
}

// "Mod4+Shift+q" as bindsym or bindcode reads it; none for a mouse button, a chord of several keys or a key
// sway has no name for.
std::optional<SwayConfigBinding> bindingOf(bool byCode, std::string_view combo) {
    SwayConfigBinding binding;
    std::string_view key = combo;
    for (std::size_t plus; (plus = key.find('+')) != key.npos && plus + 1 < key.size();) {
        const std::string name = lowered(key.substr(0, plus));
        const auto modifier = std::ranges::find(modifiers, name, &Modifier::name);
        if (modifier == std::end(modifiers)) {
            return std::nullopt;
        }
        binding.flags |= modifier->flag;
        binding.otherModifiers = binding.otherModifiers || modifier->flag == 0;
        key.remove_prefix(plus + 1);
    }
    if (byCode) {
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), code);
        if (error != std::errc() || end != key.data() + key.size()) {
            return std::nullopt;
        }
        binding.keycode = code;
        return binding;
    }
    const std::string name(key);
    const xkb_keysym_t keysym = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol) {
        return std::nullopt; // also button1 … and BTN_LEFT …: the mouse's
    }
    binding.keysym = keysym;
    return binding;
}

// An input's keyboard setting: `input type:keyboard xkb_layout de`.
struct InputSetting {
    std::string input; // sway's identifier of the input, type:keyboard or *
    std::string name;  // xkb_layout …
    std::string value;
};

// Reads a config as sway does, line by line, with the variables and blocks met so far.
class ConfigReader {
public:
    void read(std::string_view text, const fs::path& folder, int depth);
    std::vector<SwayConfigBinding> bindings;
    std::vector<InputSetting> inputs;

private:
    void command(std::string line, const fs::path& folder, int depth);
    void include(std::string_view pattern, const fs::path& folder, int depth);
    std::string replaced(std::string line) const;

    std::vector<std::pair<std::string, std::string>> variables_; // longest name first, as sway replaces
    std::set<fs::path> read_;                                    // sway reads each file once
};

void ConfigReader::read(std::string_view text, const fs::path& folder, int depth) {
    std::vector<std::string> blocks; // the words each open block puts before its lines
    std::istringstream lines{std::string(text)};
    std::string line, joined;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\\') {
            joined += line.substr(0, line.size() - 1);
            continue;
        }
        const std::string whole = joined + line;
        joined.clear();
        const std::string_view content = trimmed(whole);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        if (content == "}") {
            if (!blocks.empty()) {
                blocks.pop_back();
            }
            continue;
        }
        std::string prefix;
        for (const auto& block : blocks) {
            prefix += block + " ";
        }
        if (content.back() == '{') {
            blocks.emplace_back(trimmed(content.substr(0, content.size() - 1)));
            continue;
        }
        command(prefix + std::string(content), folder, depth);
    }
}

std::string ConfigReader::replaced(std::string line) const {
    for (std::size_t at = line.find('$'); at != line.npos; at = line.find('$', at + 1)) {
        for (const auto& [name, value] : variables_) {
            if (line.compare(at + 1, name.size(), name) == 0) {
                line.replace(at, name.size() + 1, value);
                at += value.empty() ? 0 : value.size() - 1;
                break;
            }
        }
    }
    return line;
}

void ConfigReader::command(std::string line, const fs::path& folder, int depth) {
    Words split = wordsOf(line);
    if (split.words.front() == "set" && split.words.size() > 2 && split.words[1].starts_with('$')) {
        std::string name = split.words[1].substr(1);
        std::string value = replaced(std::string(split.rests[1]));
        std::erase_if(variables_, [&](const auto& variable) { return variable.first == name; });
        variables_.emplace_back(std::move(name), std::move(value));
        std::ranges::stable_sort(variables_, std::greater{},
                                 [](const auto& variable) { return variable.first.size(); });
        return;
    }
    line = replaced(std::move(line));
    split = wordsOf(line);
    if (split.words.empty()) {
        return;
    }
    std::size_t at = 0;
    if (split.words[0] == "mode") {
        // mode [--pango_markup] <name> <command>: a binding of that mode.
        at = split.words.size() > 1 && split.words[1].starts_with("--") ? 2 : 1;
        if (at + 1 >= split.words.size() || split.words[at] != "default") {
            return;
        }
        ++at;
    }
    const std::string& verb = split.words[at];
    if (verb == "include" && at + 1 < split.words.size()) {
        include(split.rests[at], folder, depth);
        return;
    }
    if (verb == "input" && at == 0 && split.words.size() > 3 && split.words[2].starts_with("xkb_")) {
        inputs.push_back({split.words[1], split.words[2], unquoted(split.rests[2])});
        return;
    }
    if (verb != "bindsym" && verb != "bindcode") {
        return;
    }
    std::size_t combo = at + 1;
    while (combo < split.words.size() && split.words[combo].starts_with("--")) {
        ++combo;
    }
    if (combo >= split.words.size()) {
        return;
    }
    if (auto binding = bindingOf(verb == "bindcode", split.words[combo])) {
        binding->text = verb + " " + std::string(split.rests[at]);
        bindings.push_back(std::move(*binding));
    }
}

void ConfigReader::include(std::string_view pattern, const fs::path& folder, int depth) {
    // sway reads no deeper.
    constexpr int deepest = 8;
    std::string path(pattern);
    if (depth >= deepest || (!path.starts_with('/') && !path.starts_with('~') && folder.empty())) {
        return;
    }
    if (!path.starts_with('/') && !path.starts_with('~')) {
        path = (folder / path).string();
    }
    // As sway expands it: ~, the environment's variables and wildcards; never a command.
    wordexp_t expanded{};
    if (::wordexp(path.c_str(), &expanded, WRDE_NOCMD) != 0) {
        ::wordfree(&expanded);
        return;
    }
    std::vector<fs::path> files(expanded.we_wordv, expanded.we_wordv + expanded.we_wordc);
    ::wordfree(&expanded);
    for (const fs::path& file : files) {
        std::error_code failed;
        const fs::path canonical = fs::canonical(file, failed);
        if (failed || !read_.insert(canonical).second) {
            continue;
        }
        if (const auto text = readFile(canonical)) {
            read(*text, canonical.parent_path(), depth + 1);
        }
    }
}

} // namespace

std::vector<SwayConfigBinding> swayConfigBindings(std::string_view text, const fs::path& folder) {
    ConfigReader reader;
    reader.read(text, folder, 0);
    return std::move(reader.bindings);
}

KeyboardLayout swayConfigKeyboard(std::string_view text, const fs::path& folder,
                                  std::string_view identifier) {
    ConfigReader reader;
    reader.read(text, folder, 0);
    KeyboardLayout layout;
    for (const std::string_view input :
         {std::string_view("*"), std::string_view("type:keyboard"), identifier}) {
        for (const auto& setting : reader.inputs) {
            if (setting.input != input) {
                continue;
            }
            for (const auto& [name, part] : {std::pair{"xkb_rules", &KeyboardLayout::rules},
                                             {"xkb_layout", &KeyboardLayout::layout},
                                             {"xkb_variant", &KeyboardLayout::variant},
                                             {"xkb_model", &KeyboardLayout::model},
                                             {"xkb_options", &KeyboardLayout::options}}) {
                if (setting.name == name) {
                    layout.*part = setting.value;
                }
            }
        }
    }
    return layout;
}

std::vector<fs::path> swayConfigPlaces() {
    const fs::path home = processVariable("HOME").value_or("");
    const fs::path config = configHome();
    return {home / ".sway/config", config / "sway/config", home / ".i3/config",
            config / "i3/config",  "/etc/sway/config",     "/etc/i3/config"};
}

fs::path swayConfigFolder(std::string_view text, const std::vector<fs::path>& places) {
    for (const fs::path& place : places) {
        if (const auto read = readFile(place); read && *read == text) {
            return place.parent_path();
        }
    }
    return {};
}

std::optional<SwayConfigBinding> swayBindingOf(const std::vector<SwayConfigBinding>& bindings,
                                               std::uint32_t keycode, std::uint64_t flags,
                                               const KeyboardSymbols& keyboard) {
    const std::uint32_t plain = keyboard.active(keycode);
    const std::uint32_t shifted = keyboard.activeShifted ? keyboard.activeShifted(keycode) : 0;
    const auto holds = [&](const SwayConfigBinding& binding) {
        if (binding.otherModifiers) {
            return false;
        }
        if (binding.keycode) {
            return *binding.keycode == keycode && binding.flags == flags;
        }
        // sway matches the symbol the key types with the modifiers held, Shift then taken up by it, and the
        // one it types without them, with every modifier.
        return (plain != 0 && *binding.keysym == plain && binding.flags == flags) ||
               (shifted != 0 && shifted != plain && (flags & Keysyms::shiftFlag) != 0 &&
                *binding.keysym == shifted && binding.flags == (flags & ~Keysyms::shiftFlag));
    };
    const auto found = std::ranges::find_if(bindings, holds);
    return found != bindings.end() ? std::optional(*found) : std::nullopt;
}

} // namespace fw
