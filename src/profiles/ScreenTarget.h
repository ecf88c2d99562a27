#pragma once

#include "base/JsonError.h"
#include "profiles/ScreenRef.h"

#include <variant>

namespace fw {

// Which display an action means: a stored one, the display of the focused window, or the one under the
// pointer.
struct ScreenTarget {
    struct Specific {
        ScreenRef screen;
        bool operator==(const Specific&) const = default;
    };
    struct WindowScreen {
        bool operator==(const WindowScreen&) const = default;
    };
    struct PointerScreen {
        bool operator==(const PointerScreen&) const = default;
    };

    std::variant<Specific, WindowScreen, PointerScreen> kind = WindowScreen{};

    static ScreenTarget specific(ScreenRef screen) { return {Specific{std::move(screen)}}; }
    static ScreenTarget windowScreen() { return {WindowScreen{}}; }
    static ScreenTarget pointerScreen() { return {PointerScreen{}}; }

    bool operator==(const ScreenTarget&) const = default;

    // Any "mode" other than "pointer" and "specific" reads as the window's screen.
    static JsonResult<ScreenTarget> fromJson(const Json& j, const JsonPath& at);
    Json toJson() const;
};

} // namespace fw
