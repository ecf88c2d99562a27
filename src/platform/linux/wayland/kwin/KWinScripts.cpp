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
    const char* activated;
    const char* primaryGeometry;
    const char* screenList;
};

// Plasma 5 numbers its screens and names them only in its support information, where screen N's section
// starts "Screen N:", a rule, then "Name: <connector>". Screen 0 counts as the primary.
const ApiNames plasma5Names{
    "workspace.clientList()", "workspace.activeClient", "workspace.clientActivated",
    "workspace.clientArea(KWin.ScreenArea, 0, workspace.currentDesktop)",
    R"(var names = {}, info = String(workspace.supportInformation()), pattern = /Screen (\d+):\n-+\nName: ([^\n]*)/g, m;
    while ((m = pattern.exec(info)) !== null) { names[m[1]] = m[2]; }
    var list = [];
    for (var i = 0; i < workspace.numScreens; ++i) {
        list.push({name: names[i] || ("Screen " + i),
                   geometry: workspace.clientArea(KWin.ScreenArea, i, workspace.currentDesktop),
                   usable: workspace.clientArea(KWin.MaximizeArea, i, workspace.currentDesktop)});
    }
    return list;)"};

// Plasma 6 hands out its outputs, the primary first in the screen order.
const ApiNames plasma6Names{"workspace.windowList()", "workspace.activeWindow", "workspace.windowActivated",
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

std::string number(double value) {
    return fmt::format("{}", value);
}

} // namespace

KWinApi kwinApiOfVersion(const std::string& version) {
    return std::atoi(version.c_str()) >= 6 ? KWinApi::plasma6 : KWinApi::plasma5;
}

std::string KWinScripts::objectPath(int id) const {
    return api_ == KWinApi::plasma6 ? fmt::format("/Scripting/Script{}", id) : fmt::format("/{}", id);
}

std::string KWinScripts::script(const std::string& body) const {
    const ApiNames& names = namesOf(api_);
    return fmt::format(R"((function () {{
"use strict";
var outputs = function () {{
    return workspace.screenOrder && workspace.screenOrder.length ? workspace.screenOrder : workspace.screens;
}};
var allWindows = function () {{ return {windows}; }};
var activeWindow = function () {{ return {active}; }};
var origin = function () {{ var g = {primary}; return {{x: g.x, y: g.y}}; }};
var screenList = function () {{
    {screens}
}};
var describe = function (w, o) {{
    if (!w) {{ return null; }}
    var g = w.frameGeometry;
    return {{id: String(w.internalId), pid: w.pid, app: String(w.resourceClass), title: String(w.caption),
            x: g.x - o.x, y: g.y - o.y, width: g.width, height: g.height, minimized: !!w.minimized,
            fullScreen: !!w.fullScreen, active: w === activeWindow()}};
}};
var find = function (id) {{
    var all = allWindows();
    for (var i = 0; i < all.length; ++i) {{
        if (String(all[i].internalId) === id) {{ return all[i]; }}
    }}
    return null;
}};
var reply = function (token, value) {{
    callDBus({service}, {path}, {interface}, "Answer", token, JSON.stringify(value));
}};
var pushFocus = function (value) {{ callDBus({service}, {path}, {interface}, "Focus", JSON.stringify(value)); }};
{body}
}})();
)",
                       fmt::arg("windows", names.windows), fmt::arg("active", names.active),
                       fmt::arg("primary", names.primaryGeometry), fmt::arg("screens", names.screenList),
                       fmt::arg("service", literal(callback_.service)),
                       fmt::arg("path", literal(callback_.path)),
                       fmt::arg("interface", literal(callback_.interface)), fmt::arg("body", body));
}

std::string KWinScripts::answer(const std::string& token, const std::string& value) const {
    return script(fmt::format("reply({}, {});", literal(token), value));
}

std::string KWinScripts::withWindow(const std::string& token, const std::string& id,
                                    const std::string& change) const {
    return script(fmt::format(R"(var o = origin(), w = find({});
if (w) {{ {} }}
reply({}, describe(w, o));)",
                              literal(id), change, literal(token)));
}

std::string KWinScripts::windows(const std::string& token) const {
    return answer(token, R"((function () {
    var o = origin(), all = allWindows().filter(function (w) { return w.normalWindow; });
    all.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
    return {windows: all.map(function (w) { return describe(w, o); })};
})())");
}

std::string KWinScripts::activeWindow(const std::string& token) const {
    return answer(token,
                  "(function () { var w = activeWindow(); return w && w.normalWindow ? describe(w, origin()) "
                  ": null; })()");
}

std::string KWinScripts::window(const std::string& token, const std::string& id) const {
    return withWindow(token, id, "");
}

std::string KWinScripts::setFrame(const std::string& token, const std::string& id, const Rect& frame) const {
    return withWindow(token, id,
                      fmt::format("w.frameGeometry = {{x: {} + o.x, y: {} + o.y, width: {}, height: {}}};",
                                  number(frame.minX()), number(frame.minY()), number(frame.width()),
                                  number(frame.height())));
}

std::string KWinScripts::setMinimized(const std::string& token, const std::string& id, bool minimized) const {
    return withWindow(token, id, fmt::format("w.minimized = {};", minimized));
}

std::string KWinScripts::setFullScreen(const std::string& token, const std::string& id,
                                       bool fullScreen) const {
    return withWindow(token, id, fmt::format("w.fullScreen = {};", fullScreen));
}

std::string KWinScripts::activate(const std::string& token, const std::string& id) const {
    return withWindow(token, id, fmt::format("{} = w;", namesOf(api_).active));
}

std::string KWinScripts::cursor(const std::string& token) const {
    return answer(token,
                  "(function () { var o = origin(), p = workspace.cursorPos; return {x: p.x - o.x, y: p.y - "
                  "o.y}; })()");
}

std::string KWinScripts::screens(const std::string& token) const {
    return answer(token, R"((function () {
    var list = screenList(), o = list.length ? list[0].geometry : {x: 0, y: 0};
    return list.map(function (s) {
        return {name: s.name, x: s.geometry.x - o.x, y: s.geometry.y - o.y, width: s.geometry.width,
                height: s.geometry.height, usableX: s.usable.x - o.x, usableY: s.usable.y - o.y,
                usableWidth: s.usable.width, usableHeight: s.usable.height};
    });
})())");
}

std::string KWinScripts::focusWatch() const {
    return script(fmt::format(R"({}.connect(function (w) {{
    pushFocus(w && w.normalWindow ? describe(w, origin()) : null);
}});)",
                              namesOf(api_).activated));
}

} // namespace fw
