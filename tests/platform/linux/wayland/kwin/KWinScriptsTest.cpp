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

const KWinCallback callback{":1.42", "/org/fernwright/Fernwright/KWin", "org.fernwright.Fernwright.KWin"};

// A Plasma 6 KWin as its scripts see it, without any of Plasma 5's names: the primary output (first in the
// screen order, second in the screen list) lies right of a laptop panel, a panel window sits at the bottom
// of the stack.
constexpr const char* plasma6Workspace = R"(
var KWin = {ScreenArea: 7, MaximizeArea: 2};
var panelOutput = {name: "eDP-1", geometry: {x: 0, y: 200, width: 1280, height: 800}};
var primaryOutput = {name: "DP-1", geometry: {x: 1280, y: 0, width: 1920, height: 1080}};
var editor = {internalId: "{e}", pid: 10, resourceClass: "org.kde.kate", caption: "notes", normalWindow: true,
              stackingOrder: 2, minimized: false, fullScreen: false,
              frameGeometry: {x: 1380, y: 40, width: 500, height: 400}};
var terminal = {internalId: "{t}", pid: 20, resourceClass: "org.kde.konsole", caption: "~", normalWindow: true,
                stackingOrder: 1, minimized: true, fullScreen: false,
                frameGeometry: {x: 100, y: 300, width: 600, height: 300}};
var dock = {internalId: "{d}", pid: 30, resourceClass: "plasmashell", caption: "", normalWindow: false,
            stackingOrder: 0, frameGeometry: {x: 0, y: 1040, width: 1920, height: 40}};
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
    windowActivated: {connect: function (react) { react(terminal); }}
};
var callDBus = function () { print(JSON.stringify(Array.prototype.slice.call(arguments))); };
)";

// Runs a script in gjs on top of a workspace; the calls it made back, one JSON array each, and the editor
// window's state after it.
std::vector<json> run(const std::string& workspace, const std::string& script) {
    TemporaryFolder folder;
    const auto file = folder.put(
        "script.js", workspace + script +
                         "\nprint(JSON.stringify(['after', editor, workspace.activeWindow === editor]));\n");
    const auto output = folder / "output";
    EXPECT_EQ(runProgram({"sh", "-c", "gjs \"$0\" > \"$1\"", file.string(), output.string()}), 0) << script;
    std::vector<json> calls;
    std::ifstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        calls.push_back(json::parse(line, nullptr, false));
    }
    return calls;
}

class KWinScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("gjs")) {
            GTEST_SKIP() << "gjs is not installed (scripts/deps.sh --tests installs it)";
        }
    }

    // The JSON a one-shot script answered, after checking that it called back where it should.
    json answerOf(const std::vector<json>& calls) {
        EXPECT_GE(calls.size(), 2u);
        if (calls.size() < 2) {
            return nullptr;
        }
        EXPECT_EQ(calls[0],
                  json({callback.service, callback.path, callback.interface, "Answer", "t1", calls[0][5]}));
        return json::parse(calls[0][5].get<std::string>());
    }

    KWinScripts plasma6{KWinApi::plasma6, callback};
};

TEST(KWinApiTest, KWinsVersionChoosesItsScriptNames) {
    struct Case {
        const char* version;
        KWinApi api;
        const char* objectPath;
    };
    const Case cases[] = {{"5.27.5", KWinApi::plasma5, "/3"},
                          {"6.0.4", KWinApi::plasma6, "/Scripting/Script3"},
                          {"6", KWinApi::plasma6, "/Scripting/Script3"},
                          {"10.1", KWinApi::plasma6, "/Scripting/Script3"},
                          {"", KWinApi::plasma5, "/3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(kwinApiOfVersion(c.version), c.api);
        EXPECT_EQ(KWinScripts(kwinApiOfVersion(c.version), callback).objectPath(3), c.objectPath);
    }
}

TEST_F(KWinScriptsTest, Plasma6ListsTheNormalWindowsBottomFirstInGlobalCoordinates) {
    const json windows = answerOf(run(plasma6Workspace, plasma6.windows("t1")))["windows"];
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], json({{"id", "{t}"},
                                {"pid", 20},
                                {"app", "org.kde.konsole"},
                                {"title", "~"},
                                {"x", -1180},
                                {"y", 300},
                                {"width", 600},
                                {"height", 300},
                                {"minimized", true},
                                {"fullScreen", false},
                                {"active", false}}));
    EXPECT_EQ(windows[1]["id"], "{e}");
    EXPECT_EQ(windows[1]["x"], 100);
    EXPECT_EQ(answerOf(run(plasma6Workspace, plasma6.activeWindow("t1")))["id"], "{e}");
}

TEST_F(KWinScriptsTest, Plasma6WritesGoToTheWindowInKWinsCoordinates) {
    auto calls = run(plasma6Workspace, plasma6.setFrame("t1", "{e}", {-10, 20, 300, 200}));
    EXPECT_EQ(answerOf(calls)["x"], -10);
    EXPECT_EQ(calls.back()[1]["frameGeometry"],
              json({{"x", 1270}, {"y", 20}, {"width", 300}, {"height", 200}}));

    calls = run(plasma6Workspace, plasma6.setFullScreen("t1", "{e}", true));
    EXPECT_EQ(calls.back()[1]["fullScreen"], true);
    calls = run(plasma6Workspace, plasma6.setMinimized("t1", "{e}", true));
    EXPECT_EQ(calls.back()[1]["minimized"], true);

    calls = run(plasma6Workspace, plasma6.activate("t1", "{t}"));
    EXPECT_EQ(answerOf(calls)["active"], true);
    EXPECT_EQ(calls.back()[2], false);

    EXPECT_EQ(answerOf(run(plasma6Workspace, plasma6.window("t1", "{gone}"))), nullptr);
}

TEST_F(KWinScriptsTest, Plasma6ScreensCursorAndFocusPushes) {
    EXPECT_EQ(answerOf(run(plasma6Workspace, plasma6.screens("t1"))),
              json::parse(R"([{"name": "DP-1", "x": 0, "y": 0, "width": 1920, "height": 1080, "usableX": 0,
                               "usableY": 0, "usableWidth": 1920, "usableHeight": 1040},
                              {"name": "eDP-1", "x": -1280, "y": 200, "width": 1280, "height": 800,
                               "usableX": -1280, "usableY": 200, "usableWidth": 1280, "usableHeight": 800}])"));
    EXPECT_EQ(answerOf(run(plasma6Workspace, plasma6.cursor("t1"))), json({{"x", 20}, {"y", 10}}));

    const auto calls = run(plasma6Workspace, plasma6.focusWatch());
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0][3], "Focus");
    EXPECT_EQ(json::parse(calls[0][4].get<std::string>())["id"], "{t}");
}

// Plasma 5 names its screens only in its support information; a live KWin here has only one.
TEST_F(KWinScriptsTest, Plasma5NamesItsNumberedScreensFromItsSupportInformation) {
    const std::string workspace = R"(
var KWin = {ScreenArea: 7, MaximizeArea: 2};
var editor = {};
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
    }
};
var callDBus = function () { print(JSON.stringify(Array.prototype.slice.call(arguments))); };
)";
    const json screens = answerOf(run(workspace, KWinScripts(KWinApi::plasma5, callback).screens("t1")));
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0]["name"], "HDMI-A-1");
    EXPECT_EQ(screens[1]["name"], "DP-2");
    EXPECT_EQ(screens[1]["x"], 1920);
    EXPECT_EQ(screens[1]["usableHeight"], 984);
}

} // namespace
} // namespace fw
