#pragma once

#include <string>

namespace fw {

// Which names KWin's scripting uses: Plasma 5's ("clientList", "activeClient", screens by number) or
// Plasma 6's ("windowList", "activeWindow", screens as outputs).
enum class KWinApi { plasma5, plasma6 };

// The API of a KWin that calls itself by this version ("5.27.5", "6.0.4"); Plasma 5's when it does not say.
KWinApi kwinApiOfVersion(const std::string& version);

// Where a KWin script calls back: the program's service, and the object and interface that take its calls.
struct KWinCallback {
    std::string service;
    std::string path;
    std::string interface;
};

// The JavaScript of the one script KWin runs for the program for as long as it runs. Loading and running a
// script costs KWin far more than a call, so the script pushes what the program reads as it changes, and
// asks the program for work with a call the program answers only when it has some. It calls on the callback:
// - "State"(JSON) at the start and whenever windows come or go, the stacking order or the screens change:
//   {"origin": {"x", "y"}, "windows": [...], "active": id or null, "screens": [...]}, the origin the primary
//   screen's corner in KWin's coordinates, the normal windows bottom first, the screens
//   as {"name", "x", "y", "width", "height", "usableX", "usableY", "usableWidth", "usableHeight"}, the
//   primary first;
// - "Window"(JSON) when a normal window's frame, title, minimised or full-screen state changes;
// - "Focus"(JSON) with the window that became active, or null;
// - "Keys"(JSON) at the start and with every "Focus": true when KWin hands its keys to a Wayland client (its
//   active window is one, of any kind: a panel, the desktop), false when to Xwayland or to no one;
// - "Next"() → JSON, a list of commands to carry out: {"token", "op": "frame" (with "x", "y", "width",
//   "height"), "minimized" or "fullScreen" (with "value"), "activate", "untile" (all with "id"), or
//   "cursor"}; "untile" takes the window out of KWin's tile (quick tiling), where KWin refuses an X11
//   client's own requests to move or resize it, back to the frame it had before;
// - "Answer"(token, JSON) once each command is carried out: the window's description then, or null when it
//   is gone; {"x", "y"} for "cursor".
// A window is described as {"id", "pid", "xid", "app", "title", "x", "y", "width", "height", "minimized",
// "fullScreen", "active", "tiled"}, xid its X11 window (0 for a Wayland client's). Frames go in and out in
// global coordinates (origin at the primary screen's top-left corner), converted inside the script.
class KWinScripts {
public:
    KWinScripts(KWinApi api, KWinCallback callback)
        : api_(api)
        , callback_(std::move(callback)) {}

    std::string channel() const;

private:
    KWinApi api_;
    KWinCallback callback_;
};

} // namespace fw
