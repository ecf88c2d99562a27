#pragma once

#include <string_view>

namespace fw::ax {

// Attribute and action names spoken across the seam. Each implementation maps them onto its own toolkit.
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view enhancedUserInterface = "AXEnhancedUserInterface";
inline constexpr std::string_view fullScreen = "AXFullScreen";
inline constexpr std::string_view minimized = "AXMinimized";
inline constexpr std::string_view menuBar = "AXMenuBar";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view title = "AXTitle";
inline constexpr std::string_view press = "AXPress";

} // namespace fw::ax
