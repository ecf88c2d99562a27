#pragma once

#include "platform/Geometry.h"

#include <string>

namespace fw {

// Which names KWin's scripting uses: Plasma 5's ("clientList", "activeClient", screens by number) or
// Plasma 6's ("windowList", "activeWindow", screens as outputs, scripts under /Scripting/ScriptN).
enum class KWinApi { plasma5, plasma6 };

// The API of a KWin that calls itself by this version ("5.27.5", "6.0.4"); Plasma 5's when it does not say.
KWinApi kwinApiOfVersion(const std::string& version);

// Where a KWin script calls back: the program's service, and the object and interface that take answers.
struct KWinCallback {
    std::string service;
    std::string path;
    std::string interface;
};

// The JavaScript of the small scripts KWin runs for the program. Each one-shot script answers once by
// calling "answer"(token, JSON) on the callback; the focus script calls "focus"(JSON) each time another
// window becomes active. Frames go in and out in global coordinates (origin at the primary screen's
// top-left corner), converted inside the script. A window is described as
// {"id", "pid", "app", "title", "x", "y", "width", "height", "minimized", "fullScreen"}; a window the script
// does not find answers null.
class KWinScripts {
public:
    KWinScripts(KWinApi api, KWinCallback callback)
        : api_(api)
        , callback_(std::move(callback)) {}

    // The object path of the script KWin loaded as number id.
    std::string objectPath(int id) const;

    // {"windows": [...]}: the normal windows from the bottom of the stack to the top.
    std::string windows(const std::string& token) const;
    // The active window or null.
    std::string activeWindow(const std::string& token) const;
    std::string window(const std::string& token, const std::string& id) const;
    std::string setFrame(const std::string& token, const std::string& id, const Rect& frame) const;
    std::string setMinimized(const std::string& token, const std::string& id, bool minimized) const;
    std::string setFullScreen(const std::string& token, const std::string& id, bool fullScreen) const;
    std::string activate(const std::string& token, const std::string& id) const;
    // {"x", "y"}.
    std::string cursor(const std::string& token) const;
    // [{"name", "x", "y", "width", "height", "usableX", "usableY", "usableWidth", "usableHeight"}], the
    // primary first.
    std::string screens(const std::string& token) const;
    // Stays loaded, and calls "focus" with the active window (or null) whenever it changes.
    std::string focusWatch() const;

private:
    // The helpers every script shares, then body, in a scope of its own.
    std::string script(const std::string& body) const;
    std::string answer(const std::string& token, const std::string& value) const;
    // Finds the window with that id as w, and answers what follows done done, or null when it is gone.
    std::string withWindow(const std::string& token, const std::string& id, const std::string& change) const;

    KWinApi api_;
    KWinCallback callback_;
};

} // namespace fw
