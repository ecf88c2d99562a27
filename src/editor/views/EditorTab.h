#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace fw {

// The editor window's two tabs, in the order the header shows them.
enum class EditorTab { bindings, settings };

inline constexpr std::array<EditorTab, 2> editorTabs{EditorTab::bindings, EditorTab::settings};

// The tab's name, also its chip's label.
constexpr std::string_view tabName(EditorTab tab) {
    return tab == EditorTab::bindings ? "Bindings" : "Settings";
}

// The tab of exactly that name.
constexpr std::optional<EditorTab> tabNamed(std::string_view name) {
    for (const EditorTab tab : editorTabs) {
        if (tabName(tab) == name) {
            return tab;
        }
    }
    return std::nullopt;
}

} // namespace fw
