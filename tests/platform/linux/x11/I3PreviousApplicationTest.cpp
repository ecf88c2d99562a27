#include "platform/linux/x11/I3PreviousApplication.h"

#include "platform/linux/x11/ActiveWindowCache.h"
#include "platform/linux/x11/X11Windows.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace fw {
namespace {

using Json = nlohmann::json;

// The root followed as the program follows it, which tells the window manager.
struct RootFollower {
    explicit RootFollower(const PrivateXServer* server)
        : cache(server ? X11Display(server->display())
                       : X11Display(tl::unexpected(std::string("no X server"))),
                input) {}
    WindowManagerSource source() {
        return [this] { return cache.windowManager(); };
    }
    TappedInput input;
    ActiveWindowCache cache;
};

// i3 has no application switcher: the previous application comes forward through its IPC.
class I3PreviousApplicationTest : public XServerSuite<I3PreviousApplicationTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::i3};
    }

protected:
    // A window of its own client, focused by i3 as a person's click would.
    xcb_window_t open(const std::string& applicationClass, const std::string& title) {
        windows.push_back(std::make_unique<TestWindow>(
            server->display(), TestWindowSpec{.applicationClass = applicationClass, .title = title}));
        EXPECT_EQ(windows.back()->failure(), "");
        const xcb_window_t id = windows.back()->id();
        focusThroughI3(id);
        return id;
    }
    void focusThroughI3(xcb_window_t window) {
        EXPECT_EQ(server->run({"i3-msg", "-q", "[id=" + std::to_string(window) + "] focus"}), 0);
        EXPECT_TRUE(eventually([&] { return active() == window; })) << "i3 never focused " << window;
    }
    std::optional<xcb_window_t> active() { return X11Windows(*connection).activeWindow(); }

    RootFollower root{server.get()};
    I3PreviousApplication previous{root.source()};
    std::vector<std::unique_ptr<TestWindow>> windows;
};

// Another window of the same application is passed over, as the application switcher passes it; the
// application in front a moment ago comes back, on its workspace, though i3's own order on the workspace in
// front would name another.
TEST_F(I3PreviousApplicationTest, TheLastApplicationInFrontComesBackPastTheFrontOnesOtherWindows) {
    ASSERT_TRUE(previous.applies());
    const xcb_window_t mail = open("Mail", "mail");
    const xcb_window_t editor = open("Editor", "editor");
    ASSERT_EQ(server->run({"i3-msg", "-q", "workspace 2"}), 0);
    const xcb_window_t first = open("Terminal", "first terminal");
    const xcb_window_t second = open("Terminal", "second terminal");
    focusThroughI3(editor);

    // i3 tells of each focus on its own time: what it told has reached the history once it names the
    // terminal.
    ASSERT_TRUE(eventually([&] {
        if (!previous.focus()) {
            return false;
        }
        if (active() == second) {
            return true;
        }
        focusThroughI3(editor);
        return false;
    }));
    EXPECT_NE(active(), first);
    // And back: the editor, not the mail that i3's tree keeps next to it.
    ASSERT_TRUE(previous.focus());
    EXPECT_TRUE(eventually([&] { return active() == editor; }));
    EXPECT_NE(active(), mail);
}

TEST_F(I3PreviousApplicationTest, WithNoOtherApplicationNothingMovesAndTheAnswerSaysWhy) {
    const xcb_window_t only = open("Lonely", "lonely");
    const auto done = previous.focus();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "no other application has a window open");
    EXPECT_EQ(active(), only);
}

// i3 restarted in place names its socket anew, and ends the focus events followed; another window manager
// that replaces it has a switcher of its own. Neither is asked of the server at the press.
TEST_F(I3PreviousApplicationTest, ARestartOrAReplacementOfI3IsNoticed) {
    const xcb_window_t mail = open("Mail", "mail");
    const xcb_window_t editor = open("Editor", "editor");
    ASSERT_EQ(server->run({"i3-msg", "-q", "restart"}), 0);
    ASSERT_TRUE(eventually([&] { return previous.focus().has_value(); })) << "i3 never answered again";
    EXPECT_TRUE(eventually([&] { return active() == mail; }));
    focusThroughI3(editor);

    const Subprocess openbox = server->spawn({"openbox", "--replace"});
    EXPECT_TRUE(eventually([&] { return root.cache.windowManager() == X11WindowManager{.name = "Openbox"}; }))
        << "openbox never replaced i3";
    EXPECT_FALSE(previous.applies());
}

// openbox has an application switcher of its own, which the posted keys open.
class I3PreviousApplicationOnOpenboxTest : public XServerSuite<I3PreviousApplicationOnOpenboxTest> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }
};

TEST_F(I3PreviousApplicationOnOpenboxTest, ItAppliesOnlyUnderI3) {
    RootFollower root(server.get());
    EXPECT_EQ(root.cache.windowManager(), (X11WindowManager{.name = "Openbox"}));
    EXPECT_FALSE(I3PreviousApplication(root.source()).applies());
    EXPECT_FALSE(I3PreviousApplication(WindowManagerSource()).applies()); // nobody follows the root
}

// i3's tree, as its get_tree answers, cut down to what the pick reads.
Json leaf(int id, const char* applicationClass, bool focused = false) {
    return {{"id", id},
            {"type", "con"},
            {"window", id * 10},
            {"focused", focused},
            {"window_properties", {{"class", applicationClass}}}};
}
Json container(int id, const char* type, std::vector<Json> nodes, std::vector<int> focus,
               std::vector<Json> floating = {}) {
    return {{"id", id},       {"type", type},   {"name", type == std::string("workspace") ? "1" : ""},
            {"nodes", nodes}, {"focus", focus}, {"floating_nodes", floating}};
}

TEST(I3PreviousApplicationPickTest, TheFocusOrderDecides) {
    struct Case {
        const char* label;
        Json tree;
        std::optional<std::int64_t> picked;
        std::deque<std::int64_t> recent{};
    };
    Json scratchpad = container(90, "workspace", {leaf(91, "Hidden")}, {91});
    scratchpad["name"] = "__i3_scratch";
    const std::vector<Case> cases = {
        {"the sibling focused before",
         container(1, "workspace", {leaf(2, "A"), leaf(3, "B", true), leaf(4, "C")}, {3, 4, 2}), 4},
        {"a floating window focused before",
         container(1, "workspace", {leaf(2, "A", true)}, {2, 5}, {leaf(5, "B")}), 5},
        {"the front application's other windows passed over",
         container(1, "workspace", {leaf(2, "A", true), leaf(3, "A"), leaf(4, "B")}, {2, 3, 4}), 4},
        {"nothing focused: the window focused last",
         container(1, "workspace", {leaf(2, "A"), leaf(3, "B")}, {3, 2}), 3},
        {"the scratchpad and the docks out of sight",
         container(1, "root",
                   {scratchpad, container(80, "dockarea", {leaf(81, "Bar")}, {81}),
                    container(5, "workspace", {leaf(6, "A", true)}, {6})},
                   {90, 80, 5}),
         std::nullopt},
        {"only the front application", container(1, "workspace", {leaf(2, "A", true)}, {2}), std::nullopt},
        {"the history before the tree",
         container(1, "workspace", {leaf(2, "A", true), leaf(3, "B"), leaf(4, "C")}, {2, 3, 4}),
         4,
         {2, 4, 3}},
        {"a window gone from the tree passed over",
         container(1, "workspace", {leaf(2, "A", true), leaf(3, "B"), leaf(4, "C")}, {2, 3, 4}),
         3,
         {2, 9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(I3PreviousApplication::pick(c.tree, c.recent), c.picked);
    }
}

} // namespace
} // namespace fw
