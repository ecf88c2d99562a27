#include "platform/linux/wayland/kwin/KWinScripts.h"

#include <cstdlib>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace fw {

namespace {

// A JavaScript string literal of text.
std::string literal(const std::string& text) {
    return nlohmann::json(text).dump();
}

// Where the two generations of KWin's scripting differ.
struct ApiNames {
    const char* windows;
    const char* active;
    const char* added;
    const char* removed;
    const char* activated;
    const char* screensChanged; // a JavaScript list of the workspace's signals that tell of screen changes
    const char* primaryGeometry;
    const char* screenList;
};

// Plasma 5 numbers its screens and names them only in its support information, where screen N's section
// starts "Screen N:", a rule, then "Name: <connector>". Screen 0 counts as the primary. The support
// information is long to make, so the names are read again only when the screens change.
const ApiNames plasma5Names{"workspace.clientList()",
                            "workspace.activeClient",
                            "clientAdded",
                            "clientRemoved",
                            "clientActivated",
                            R"(["numberScreensChanged", "screenResized", "virtualScreenGeometryChanged"])",
                            "workspace.clientArea(KWin.ScreenArea, 0, workspace.currentDesktop)",
                            R"(if (!screenNames) {
        var info = String(workspace.supportInformation()), pattern = /Screen (\d+):\n-+\nName: ([^\n]*)/g, m;
        screenNames = {};
        while ((m = pattern.exec(info)) !== null) { screenNames[m[1]] = m[2]; }
    }
    var list = [];
    for (var i = 0; i < workspace.numScreens; ++i) {
        list.push({name: screenNames[i] || ("Screen " + i),
                   geometry: workspace.clientArea(KWin.ScreenArea, i, workspace.currentDesktop),
                   usable: workspace.clientArea(KWin.MaximizeArea, i, workspace.currentDesktop)});
    }
    return list;)"};

// Plasma 6 hands out its outputs, the primary first in the screen order.
const ApiNames plasma6Names{"workspace.windowList()",
                            "workspace.activeWindow",
                            "windowAdded",
                            "windowRemoved",
                            "windowActivated",
                            R"(["screensChanged", "screenOrderChanged", "virtualScreenGeometryChanged"])",
                            "outputs()[0].geometry",
                            R"(var all = outputs(), list = [];
    for (var i = 0; i < all.length; ++i) {
        list.push({name: String(all[i].name), geometry: all[i].geometry,
                   usable: workspace.clientArea(KWin.MaximizeArea, all[i], workspace.currentDesktop)});
    }
    return list;)"};

const ApiNames& namesOf(KWinApi api) {
    return api == KWinApi::plasma6 ? plasma6Names : plasma5Names;
}

// The script; its JavaScript braces are doubled for fmt.
constexpr const char* channelScript = R"((function () {{
"use strict";
var call = function (member, a, b) {{
    if (b === undefined) {{ callDBus({service}, {path}, {interface}, member, a); }}
    else {{ callDBus({service}, {path}, {interface}, member, a, b); }}
}};
var send = function (member, value) {{ call(member, JSON.stringify(value)); }};
var outputs = function () {{
    return workspace.screenOrder && workspace.screenOrder.length ? workspace.screenOrder : workspace.screens;
}};
var allWindows = function () {{ return {windows}; }};
var activeWindow = function () {{ return {active}; }};
var origin = function () {{ var g = {primary}; return {{x: g.x, y: g.y}}; }};
var screenNames = null;
var screenList = function () {{
    {screens}
}};
var wholeScreen = function (g) {{
    return screenList().some(function (s) {{
        var r = s.geometry;
        return r.x === g.x && r.y === g.y && r.width === g.width && r.height === g.height;
    }});
}};
var describe = function (w, o) {{
    if (!w) {{ return null; }}
    var g = w.frameGeometry;
    return {{id: String(w.internalId), pid: w.pid, xid: w.windowId || 0, app: String(w.resourceClass),
            title: String(w.caption),
            x: g.x - o.x, y: g.y - o.y, width: g.width, height: g.height, minimized: !!w.minimized,
            fullScreen: !!w.fullScreen, active: w === activeWindow(), tiled: !!w.tile}};
}};
// KWin hands its keys to the active window of any kind (a panel, the desktop, its own), or to none.
var keysToWayland = function (w) {{ return !!w && !w.windowId; }};
var find = function (id) {{
    var all = allWindows();
    for (var i = 0; i < all.length; ++i) {{
        if (String(all[i].internalId) === id) {{ return all[i]; }}
    }}
    return null;
}};
var state = function () {{
    var o = origin(), all = allWindows().filter(function (w) {{ return w.normalWindow; }});
    all.sort(function (a, b) {{ return a.stackingOrder - b.stackingOrder; }});
    var screens = screenList(), s0 = screens.length ? screens[0].geometry : {{x: 0, y: 0}};
    var active = activeWindow();
    return {{
        origin: o,
        windows: all.map(function (w) {{ return describe(w, o); }}),
        active: active && active.normalWindow ? String(active.internalId) : null,
        screens: screens.map(function (s) {{
            return {{name: s.name, x: s.geometry.x - s0.x, y: s.geometry.y - s0.y, width: s.geometry.width,
                    height: s.geometry.height, usableX: s.usable.x - s0.x, usableY: s.usable.y - s0.y,
                    usableWidth: s.usable.width, usableHeight: s.usable.height}};
        }})
    }};
}};
// A burst of changes (a raise reorders every window) makes one push, once KWin is done with it.
var pushState = function () {{ send("State", state()); }};
var later = null;
if (typeof QTimer === "function") {{
    later = new QTimer();
    later.singleShot = true;
    later.interval = 0;
    later.timeout.connect(pushState);
}}
var stateChanged = function () {{ if (later) {{ later.start(); }} else {{ pushState(); }} }};
var watch = function (w) {{
    // A panel that moves or changes size changes the usable areas.
    var changed = function () {{ if (w.normalWindow) {{ send("Window", describe(w, origin())); }} else {{ stateChanged(); }} }};
    ["frameGeometryChanged", "captionChanged", "minimizedChanged", "fullScreenChanged", "tileChanged"].forEach(function (name) {{
        if (w[name]) {{ w[name].connect(changed); }}
    }});
    // Plasma 5 tells of a Wayland window's end only here.
    ["stackingOrderChanged", "windowClosed"].forEach(function (name) {{
        if (w[name]) {{ w[name].connect(stateChanged); }}
    }});
}};
var run = function (c) {{
    var o = origin();
    if (c.op === "cursor") {{ var p = workspace.cursorPos; return {{x: p.x - o.x, y: p.y - o.y}}; }}
    var w = find(c.id);
    if (w && c.op === "frame") {{
        var g = {{x: c.x + o.x, y: c.y + o.y, width: c.width, height: c.height}};
        // KWin keeps a window maximised or full screen through a new frame, which its title bar's button or
        // the next full-screen switch would then undo: a frame ends both, as a drag does, but for a full
        // screen window given a whole screen, which carries it there.
        if (w.fullScreen && !wholeScreen(g)) {{ w.fullScreen = false; }}
        w.setMaximize(false, false);
        w.frameGeometry = g;
    }}
    // Letting go of the tile alone leaves KWin refusing the client's requests; leaving a maximised state
    // lets go of every kind of tile, and gives the window back the frame it had before it was tiled.
    if (w && c.op === "untile") {{
        w.setMaximize(true, true);
        w.setMaximize(false, false);
    }}
    if (w && c.op === "minimized") {{ w.minimized = c.value; }}
    if (w && c.op === "fullScreen") {{ w.fullScreen = c.value; }}
    if (w && c.op === "activate") {{ {active} = w; }}
    return describe(w, o);
}};
var next = function () {{
    call("Next", function (commands) {{
        JSON.parse(commands).forEach(function (c) {{
            var answer = null;
            try {{ answer = run(c); }} catch (e) {{ answer = null; }}
            call("Answer", c.token, JSON.stringify(answer));
        }});
        next();
    }});
}};
allWindows().forEach(watch);
workspace.{added}.connect(function (w) {{ watch(w); stateChanged(); }});
workspace.{removed}.connect(stateChanged);
{screensChanged}.forEach(function (name) {{
    if (workspace[name]) {{ workspace[name].connect(function () {{ screenNames = null; stateChanged(); }}); }}
}});
workspace.{activated}.connect(function (w) {{
    send("Focus", w && w.normalWindow ? describe(w, origin()) : null);
    send("Keys", keysToWayland(w));
}});
pushState();
send("Keys", keysToWayland(activeWindow()));
next();
}})();
)";

} // namespace

KWinApi kwinApiOfVersion(const std::string& version) {
    return std::atoi(version.c_str()) >= 6 ? KWinApi::plasma6 : KWinApi::plasma5;
}

std::string KWinScripts::channel() const {
    const ApiNames& names = namesOf(api_);
    return fmt::format(
        fmt::runtime(channelScript), fmt::arg("windows", names.windows), fmt::arg("active", names.active),
        fmt::arg("added", names.added), fmt::arg("removed", names.removed),
        fmt::arg("activated", names.activated), fmt::arg("screensChanged", names.screensChanged),
        fmt::arg("primary", names.primaryGeometry), fmt::arg("screens", names.screenList),
        fmt::arg("service", literal(callback_.service)), fmt::arg("path", literal(callback_.path)),
        fmt::arg("interface", literal(callback_.interface)));
}

} // namespace fw
