/*
 * Tests xwaylandDisplayOf against a fake process table built in a temporary folder. process()
 * writes a stat file and a NUL-separated cmdline for each process, and the tests then check which
 * display is expected for each compositor pid.
 */
#include "platform/linux/wayland/kwin/XwaylandDisplay.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace std::string_literals;

// A copy of /proc with two compositors, each with an Xwayland of its own, and processes that look alike.
class XwaylandDisplayTest : public ::testing::Test {
protected:
    void process(int pid, const std::string& name, int parent, const std::string& cmdline) {
        processes.put(std::to_string(pid) + "/stat", statLine(pid, name, parent));
        processes.put(std::to_string(pid) + "/cmdline", cmdline);
    }
    static std::string statLine(int pid, const std::string& name, int parent) {
        // The parent pid is the fourth field, after the parenthesised name. For example,
        // process(150, "Xwayland", 900, …) writes "150 (Xwayland) S 900 1 1 0 -1".
        return std::to_string(pid) + " (" + name + ") S " + std::to_string(parent) + " 1 1 0 -1\n";
    }

    TemporaryFolder processes;
};

TEST_F(XwaylandDisplayTest, TheDisplayIsThatOfTheCompositorsOwnXwayland) {
    // The nested session's Xwayland comes first, under another compositor.
    process(150, "Xwayland", 900, "/usr/bin/Xwayland\0:5\0-rootless\0"s);
    process(100, "kwin_wayland", 1, "kwin_wayland\0--xwayland-display\0:7\0"s);
    // This child of 100 names ":9", but it is not Xwayland, so that display must not be returned.
    process(180, "xprop", 100, "xprop\0-display\0:9\0"s);
    // This Xwayland passes only -displayfd and no display argument, so the expected display comes
    // from pid 200.
    process(190, "Xwayland", 100,
            "/usr/bin/Xwayland\0-displayfd\0"
            "20\0"s);
    process(200, "Xwayland", 100,
            "/usr/bin/Xwayland\0:661\0-listenfd\0"
            "28\0-rootless\0"s);
    // The parentheses and spaces in this name test stat parsing, and its ":3" is not expected.
    process(300, "my (odd) Xwayland", 100, "odd\0:3\0"s);
    // self/stat points at pid 200 under parent 42, yet compositor 42 still expects no display.
    processes.put("self/stat", statLine(200, "Xwayland", 42));
    struct Case {
        ProcessId compositor;
        std::optional<std::string> display;
    };
    const Case cases[] = {{100, ":661"}, {900, ":5"}, {42, std::nullopt}, {0, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compositor);
        EXPECT_EQ(xwaylandDisplayOf(c.compositor, processes.path()), c.display);
    }
}

TEST_F(XwaylandDisplayTest, WithoutProcessesToReadThereIsNone) {
    // A missing root folder yields nullopt rather than an error.
    EXPECT_EQ(xwaylandDisplayOf(100, processes / "missing"), std::nullopt);
}

} // namespace
} // namespace fw
