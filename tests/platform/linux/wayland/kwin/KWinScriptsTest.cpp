/*
 * Tests the KWin scripts that KWinScripts builds by running each one under gjs on top of a KWin
 * workspace written in JavaScript. In that JavaScript, callDBus prints each D-Bus call as one JSON
 * line and keeps the callback of the last call in collect. run gathers those lines, and callsOf
 * picks out one member's payloads after checking that each call went to the callback's service,
 * path and interface. A test's trailing code emits signals or feeds commands through collect. The
 * test then checks which State, Window, Focus, Keys, Answer and Next calls the script made. A
 * separate test covers how kwinApiOfVersion picks plasma5 or plasma6 names.
 */
#include "platform/linux/wayland/kwin/KWinScripts.h"

#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace fw {
namespace {

using nlohmann::json;

// Every call the scripts make is addressed to this callback, and callsOf checks each call against
// it.
const KWinCallback callback{":1.42", "/org/fernwright/Fernwright/KWin", "org.fernwright.Fernwright.KWin"};

// A signal of KWin's scripting, which the tests emit, a window's maximising, and KWin's callDBus, which
// prints each call and keeps the callback of the last call for commands.
constexpr const char* fakeScripting = R"(
var signal = function () {
    var handlers = [];
    return {connect: function (f) { handlers.push(f); },
            emit: function (a) { handlers.forEach(function (f) { f(a); }); }};
};
var windowSignals = function (w) {
    ["frameGeometryChanged", "captionChanged", "minimizedChanged", "fullScreenChanged", "stackingOrderChanged",
     "windowClosed"].forEach(function (name) { w[name] = signal(); });
    w.setMaximize = function (vertically, horizontally) { w.maximized = vertically || horizontally; };
    return w;
};
var collect = null;
var callDBus = function () {
    var args = Array.prototype.slice.call(arguments);
    if (typeof args[args.length - 1] === "function") { collect = args.pop(); }
    print(JSON.stringify(args));
};
)";

// A Plasma 6 KWin as its scripts see it, without any of Plasma 5's names: the primary output (first in the
// screen order, second in the screen list) lies right of a laptop panel, a panel window sits at the bottom
// of the stack.
constexpr const char* plasma6Workspace = R"(
var KWin = {ScreenArea: 7, MaximizeArea: 2};
var panelOutput = {name: "eDP-1", geometry: {x: 0, y: 200, width: 1280, height: 800}};
var primaryOutput = {name: "DP-1", geometry: {x: 1280, y: 0, width: 1920, height: 1080}};
var editor = windowSignals({internalId: "{e}", pid: 10, resourceClass: "org.kde.kate", caption: "notes",
              normalWindow: true, stackingOrder: 2, minimized: false, fullScreen: false,
              frameGeometry: {x: 1380, y: 40, width: 500, height: 400}});
var terminal = windowSignals({internalId: "{t}", pid: 20, resourceClass: "org.kde.konsole", caption: "~",
                normalWindow: true, stackingOrder: 1, minimized: true, fullScreen: false,
                frameGeometry: {x: 100, y: 300, width: 600, height: 300}});
var dock = windowSignals({internalId: "{d}", pid: 30, resourceClass: "plasmashell", caption: "",
            normalWindow: false, stackingOrder: 0, frameGeometry: {x: 0, y: 1040, width: 1920, height: 40}});
var workspace = {
    windowList: function () { return [editor, dock, terminal]; },
    activeWindow: editor,
    screens: [panelOutput, primaryOutput],
    screenOrder: [primaryOutput, panelOutput],
    currentDesktop: {},
    cursorPos: {x: 1300, y: 10},
    clientArea: function (option, output, desktop) {
        return option === KWin.MaximizeArea && output === primaryOutput
            ? {x: 1280, y: 0, width: 1920, height: 1040} : output.geometry;
    },
    windowAdded: signal(), windowRemoved: signal(), windowActivated: signal(), screensChanged: signal()
};
)";

// Runs the script in gjs on top of a workspace, then the code in then; the calls it made back, one JSON
// array each.
std::vector<json> run(const std::string& workspace, const std::string& script, const std::string& then = "") {
    // The pieces are concatenated into one file in this order, so the script can use the fake
    // scripting and workspace definitions, and the trailing code can use the script's.
    TemporaryFolder folder;
    const auto file = folder.put("script.js", std::string(fakeScripting) + workspace + script + then);
    const auto output = folder / "output";
    // sh receives the script path as $0 and the output path as $1, so gjs's printed lines land in
    // the output file. A nonzero exit fails the test and shows the trailing code.
    EXPECT_EQ(runProgram({"sh", "-c", "gjs \"$0\" > \"$1\"", file.string(), output.string()}), 0) << then;
    std::vector<json> calls;
    std::ifstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Passing false turns off exceptions, so a line that is not JSON becomes a discarded value
        // instead of aborting the test.
        calls.push_back(json::parse(line, nullptr, false));
    }
    return calls;
}

// The JSON the calls of that member carried (an answer as [token, JSON]), after checking that every call
// went where it should.
std::vector<json> callsOf(const std::vector<json>& calls, const std::string& member) {
    std::vector<json> found;
    for (const json& call : calls) {
        // Arrays with fewer than four items, or tagged "after", come from the test's own prints
        // rather than D-Bus calls.
        if (call.size() < 4 || call[0] == "after") {
            continue;
        }
        EXPECT_EQ(json({call[0], call[1], call[2]}),
                  json({callback.service, callback.path, callback.interface}));
        if (call[3] != member) {
            continue;
        }
        if (member == "Answer") {
            // An Answer carries its token at index 4 and a JSON string at index 5. Other members
            // carry a JSON string at index 4, or nothing, which gives a null json.
            found.push_back({call[4], json::parse(call[5].get<std::string>())});
        } else {
            found.push_back(call.size() > 4 ? json::parse(call[4].get<std::string>()) : json());
        }
    }
    return found;
}

class KWinScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("gjs")) {
            GTEST_SKIP() << "gjs is not installed (scripts/deps.sh --tests installs it)";
        }
    }

    KWinScripts plasma6{KWinApi::plasma6, callback};
};

TEST(KWinApiTest, KWinsVersionChoosesItsScriptNames) {
    struct Case {
        const char* version;
        KWinApi api;
    };
    // Any major version of 6 or more selects plasma6; "10.1" shows the major part is compared as a
    // number, not as text. An empty version falls back to plasma5.
    const Case cases[] = {{"5.27.5", KWinApi::plasma5},
                          {"6.0.4", KWinApi::plasma6},
                          {"6", KWinApi::plasma6},
                          {"10.1", KWinApi::plasma6},
                          {"", KWinApi::plasma5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(kwinApiOfVersion(c.version), c.api);
    }
}

TEST_F(KWinScriptsTest, Plasma6PushesItsStateInGlobalCoordinatesThenCollectsCommands) {
    const auto calls = run(plasma6Workspace, plasma6.channel());
    // The last of the three calls is Next, by which the script asks for commands.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2][3], "Next");
    const json state = callsOf(calls, "State").at(0);
    // The dock is not a normal window and is left out. The remaining windows follow stackingOrder,
    // so the terminal (1) comes before the editor (2).
    ASSERT_EQ(state["windows"].size(), 2u);
    // Coordinates are shifted by the origin, the first output in screenOrder at (1280, 0). For
    // example, the terminal's x of 100 becomes 100 - 1280 = -1180.
    EXPECT_EQ(state["windows"][0], json({{"id", "{t}"},
                                         {"pid", 20},
                                         {"xid", 0},
                                         {"app", "org.kde.konsole"},
                                         {"title", "~"},
                                         {"x", -1180},
                                         {"y", 300},
                                         {"width", 600},
                                         {"height", 300},
                                         {"minimized", true},
                                         {"fullScreen", false},
                                         {"active", false},
                                         {"tiled", false}}));
    EXPECT_EQ(state["windows"][1]["id"], "{e}");
    EXPECT_EQ(state["windows"][1]["x"], 100);
    EXPECT_EQ(state["active"], "{e}");
    EXPECT_EQ(state["origin"], json({{"x", 1280}, {"y", 0}}));
    // Screens follow screenOrder. DP-1's usable height of 1040 comes from the MaximizeArea, and
    // eDP-1's x of -1280 is 0 - 1280.
    EXPECT_EQ(state["screens"],
              json::parse(R"([{"name": "DP-1", "x": 0, "y": 0, "width": 1920, "height": 1080, "usableX": 0,
                               "usableY": 0, "usableWidth": 1920, "usableHeight": 1040},
                              {"name": "eDP-1", "x": -1280, "y": 200, "width": 1280, "height": 800,
                               "usableX": -1280, "usableY": 200, "usableWidth": 1280, "usableHeight": 800}])"));
}

TEST_F(KWinScriptsTest, Plasma6CarriesOutCommandsInKWinsCoordinatesAndAnswersEach) {
    const auto calls = run(plasma6Workspace, plasma6.channel(), R"(
collect(JSON.stringify([
    {token: "1", op: "frame", id: "{e}", x: -10, y: 20, width: 300, height: 200},
    {token: "2", op: "fullScreen", id: "{e}", value: true},
    {token: "3", op: "minimized", id: "{t}", value: false},
    {token: "4", op: "activate", id: "{t}"},
    {token: "5", op: "cursor"},
    {token: "6", op: "frame", id: "{gone}", x: 0, y: 0, width: 10, height: 10}]));
print(JSON.stringify(["after", editor.frameGeometry, workspace.activeWindow === terminal]));
)");
    const auto answers = callsOf(calls, "Answer");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0][0], "1");
    // The answer reports the program's coordinates. The editor itself moved to -10 + 1280 = 1270,
    // as the final "after" line checks.
    EXPECT_EQ(answers[0][1]["x"], -10);
    EXPECT_EQ(answers[1][1]["fullScreen"], true);
    EXPECT_EQ(answers[2][1]["minimized"], false);
    EXPECT_EQ(answers[3][1]["active"], true);
    // The cursor at (1300, 10) in KWin's coordinates is answered as (20, 10) after subtracting the
    // origin.
    EXPECT_EQ(answers[4][1], json({{"x", 20}, {"y", 10}}));
    // A command for an unknown window still gets an answer, with null in place of a state.
    EXPECT_EQ(answers[5], json({"6", nullptr}));
    EXPECT_EQ(callsOf(calls, "Next").size(), 2u); // collects again
    EXPECT_EQ(calls.back(), json({"after", {{"x", 1270}, {"y", 20}, {"width", 300}, {"height", 200}}, true}));
}

TEST_F(KWinScriptsTest, Plasma6PushesEachChangeAsItHappens) {
    const auto calls = run(plasma6Workspace, plasma6.channel(), R"(
editor.caption = "notes *";
editor.captionChanged.emit();
workspace.windowActivated.emit(terminal);
workspace.windowActivated.emit(dock);
dock.frameGeometryChanged.emit();
workspace.windowActivated.emit(windowSignals({internalId: "{x}", windowId: 4194310, normalWindow: true,
                                              frameGeometry: {x: 0, y: 0, width: 1, height: 1}}));
workspace.windowActivated.emit(null);
var viewer = windowSignals({internalId: "{v}", pid: 40, resourceClass: "org.kde.okular", caption: "",
                            normalWindow: true, stackingOrder: 3, frameGeometry: {x: 0, y: 0, width: 1, height: 1}});
var all = workspace.windowList();
workspace.windowList = function () { return all.concat([viewer]); };
workspace.windowAdded.emit(viewer);
viewer.frameGeometryChanged.emit();
workspace.windowList = function () { return all; };
viewer.windowClosed.emit();
)");
    const auto windows = callsOf(calls, "Window");
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]["title"], "notes *");
    EXPECT_EQ(windows[1]["id"], "{v}"); // a window that came is watched too
    const auto focus = callsOf(calls, "Focus");
    // Four focus changes are pushed: the terminal, the panel, the window with a windowId, and
    // null.
    ASSERT_EQ(focus.size(), 4u);
    EXPECT_EQ(focus[0]["id"], "{t}");
    EXPECT_EQ(focus[1], nullptr); // a panel is no window of the program's
    // The window's windowId is reported as its xid.
    EXPECT_EQ(focus[2]["xid"], 4194310);
    // Whether the keys go to a Wayland client: the editor's at the start, the terminal's, the panel's, then
    // an Xwayland window's, then no one's.
    EXPECT_EQ(callsOf(calls, "Keys"), (std::vector<json>{true, true, true, false, false}));
    const auto states = callsOf(calls, "State");
    // The panel's move pushes a State rather than a Window, since it is not a normal window. The
    // viewer's frame change pushes a Window because it is watched once added.
    ASSERT_EQ(states.size(), 4u); // at the start, when the panel moved, when a window came and went
    EXPECT_EQ(states[2]["windows"].size(), 3u);
    EXPECT_EQ(states[3]["windows"].size(), 2u);
}

TEST_F(KWinScriptsTest, ACommandThatFailsAnswersNullAndCollectingGoesOn) {
    const auto calls = run(plasma6Workspace, plasma6.channel(), R"(
Object.defineProperty(editor, "minimized", {set: function () { throw new Error("no"); }});
collect(JSON.stringify([{token: "1", op: "minimized", id: "{e}", value: true}]));
)");
    EXPECT_EQ(callsOf(calls, "Answer"), (std::vector<json>{{"1", nullptr}}));
    EXPECT_EQ(callsOf(calls, "Next").size(), 2u);
}

// Plasma 5 names its screens only in its support information; a live KWin here has only one.
TEST_F(KWinScriptsTest, Plasma5NamesItsNumberedScreensFromItsSupportInformation) {
    // This workspace offers only Plasma 5's names: numScreens, clientList, clientAdded and
    // supportInformation, whose "Name:" line under each "Screen N:" heading names that screen.
    const std::string workspace = R"(
var KWin = {ScreenArea: 7, MaximizeArea: 2};
var geometries = [{x: 0, y: 0, width: 1920, height: 1080}, {x: 1920, y: 0, width: 1280, height: 1024}];
var workspace = {
    numScreens: 2,
    currentDesktop: 1,
    clientArea: function (option, screen, desktop) {
        var g = geometries[screen];
        return option === KWin.MaximizeArea ? {x: g.x, y: g.y, width: g.width, height: g.height - 40} : g;
    },
    supportInformation: function () {
        return "Screens\n=======\nNumber of Screens: 2\n\nScreen 0:\n---------\nName: HDMI-A-1\nEnabled: 1\n\n" +
               "Screen 1:\n---------\nName: DP-2\nEnabled: 1\n";
    },
    clientList: function () { return []; },
    activeClient: null,
    clientAdded: signal(), clientRemoved: signal(), clientActivated: signal()
};
)";
    const json screens =
        callsOf(run(workspace, KWinScripts(KWinApi::plasma5, callback).channel()), "State").at(0)["screens"];
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0]["name"], "HDMI-A-1");
    EXPECT_EQ(screens[1]["name"], "DP-2");
    EXPECT_EQ(screens[1]["x"], 1920);
    // 1024 - 40: clientArea's MaximizeArea for screen 1 removes 40 from its height.
    EXPECT_EQ(screens[1]["usableHeight"], 984);
}

} // namespace
} // namespace fw
