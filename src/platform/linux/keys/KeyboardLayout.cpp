/*
 * Reads three records of the keyboard setting into a KeyboardLayout: GNOME's input-source lists,
 * KDE's kxkbrc, and the system's default keyboard file, the last two through settingsValue. Each
 * returns none when it names no layout, so a caller can fall through to its next source. None of
 * them sets rules, and only the GNOME path has no model.
 */
#include "platform/linux/keys/KeyboardLayout.h"

#include "platform/linux/SettingsFiles.h"

#include <algorithm>

namespace fw {

namespace {

// Strips one pair of matching quotes, single or double: "\"de\"" becomes de. A lone quote, or
// mismatched quotes such as "a', is left as it stands.
std::string unquoted(std::string text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// {"ctrl:nocaps", "compose:ralt"} gives "ctrl:nocaps,compose:ralt"; an empty list gives "".
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : ",") + part;
    }
    return text;
}

} // namespace

std::optional<KeyboardLayout> layoutOfInputSources(const std::vector<InputSource>& sources,
                                                   const std::vector<InputSource>& mostRecentlyUsed,
                                                   unsigned current,
                                                   const std::vector<std::string>& options) {
    // A recent source counts only if it is of type xkb and still listed, so sources since removed
    // and non-XKB sources are skipped.
    const auto listed = [&](const InputSource& source) {
        return source.first == "xkb" && std::find(sources.begin(), sources.end(), source) != sources.end();
    };
    const auto recent = std::find_if(mostRecentlyUsed.begin(), mostRecentlyUsed.end(), listed);
    const InputSource* active = recent != mostRecentlyUsed.end() ? &*recent : nullptr;
    // current is used only when it is in range and points at an XKB source; otherwise the first
    // listed XKB source is taken.
    if (!active && current < sources.size() && sources[current].first == "xkb") {
        active = &sources[current];
    }
    if (!active) {
        const auto first = std::find_if(sources.begin(), sources.end(), listed);
        active = first != sources.end() ? &*first : nullptr;
    }
    if (!active) {
        return std::nullopt;
    }
    // The id splits at its first '+': "de+nodeadkeys" gives layout de and variant nodeadkeys,
    // while "us" gives the whole id and an empty variant. active stays 0, since the description
    // holds just one layout.
    const auto plus = active->second.find('+');
    return KeyboardLayout{.layout = active->second.substr(0, plus),
                          .variant = plus == std::string::npos ? "" : active->second.substr(plus + 1),
                          .options = joined(options)};
}

std::optional<KeyboardLayout> layoutOfKxkbrc(std::string_view text) {
    const auto layouts = settingsValue(text, "Layout", "LayoutList");
    // Use=false disables the file even when LayoutList is set; a present but empty LayoutList also
    // yields none. Missing Model, VariantList and Options become empty, and active is left for the
    // caller.
    if (settingsValue(text, "Layout", "Use") == "false" || !layouts || layouts->empty()) {
        return std::nullopt;
    }
    return KeyboardLayout{.model = settingsValue(text, "Layout", "Model").value_or(""),
                          .layout = *layouts,
                          .variant = settingsValue(text, "Layout", "VariantList").value_or(""),
                          .options = settingsValue(text, "Layout", "Options").value_or("")};
}

std::optional<KeyboardLayout> layoutOfDefaultKeyboard(std::string_view text) {
    const auto value = [&](std::string_view key) {
        // Keys are read from the unnamed top section; a missing key becomes an empty string after
        // unquoting.
        return unquoted(settingsValue(text, "", key).value_or(""));
    };
    KeyboardLayout layout{.model = value("XKBMODEL"),
                          .layout = value("XKBLAYOUT"),
                          .variant = value("XKBVARIANT"),
                          .options = value("XKBOPTIONS")};
    // Only XKBLAYOUT decides; a model or options without a layout are discarded.
    if (layout.layout.empty()) {
        return std::nullopt;
    }
    return layout;
}

} // namespace fw
