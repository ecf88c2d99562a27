#include "platform/linux/x11/ActiveWindowCache.h"

#include "base/ManualExecutor.h"
#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/x11/ActiveWindowMemo.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <xcb/xtest.h>

namespace fw {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t keyF10 = 109;
constexpr xcb_keycode_t serverF10 = 76;

// What the cache answered to each key, as the key's action would ask it.
struct Answers {
    std::mutex lock;
    std::vector<std::optional<std::optional<ClientWindow>>> answers;

    std::size_t size() {
        const std::lock_guard hold(lock);
        return answers.size();
    }
};

// What an action on the tap's thread read of a window's placement at each key: the cache's answer, or the
// frame it read through windows that take the cache's placements.
template <typename Read> struct Reads {
    std::mutex lock;
    std::vector<Read> reads;

    std::size_t size() {
        const std::lock_guard hold(lock);
        return reads.size();
    }
    void add(Read read) {
        const std::lock_guard hold(lock);
        reads.push_back(std::move(read));
    }
    Read at(std::size_t press) {
        const std::lock_guard hold(lock);
        return reads.at(press);
    }
};

class ActiveWindowCacheTest : public XServerSuite<ActiveWindowCacheTest> {
public:
    static XServerOptions serverOptions() { return {.windowManager = WindowManager::openbox}; }

protected:
    void SetUpWithServer() override {
        cache.emplace(server->display(), changes);
        taps = std::make_unique<LinuxInputTap>(log, server->display(), ledger, std::nullopt,
                                               std::function<void()>(), std::vector<DesktopShortcut>(),
                                               &changes);
        tap = taps->create({eventMask({InputEventType::keyDown}), InputTap::Mode::active}, loop,
                           [this](const InputEvent& event) {
                               if (event.keyCode != keyF10) {
                                   return false;
                               }
                               if (action) {
                                   action();
                               } else {
                                   const std::lock_guard hold(keys.lock);
                                   keys.answers.push_back(cache->current());
                               }
                               return true;
                           });
        ASSERT_TRUE(tap);
        tap->setSwallowable({.keys = {{keyF10, 0}}});
        tap->setEnabled(true);
        ASSERT_TRUE(dynamic_cast<XInputTap&>(*tap).waitUntilInForce(5s));
    }

    void typeF10() {
        for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
            xcb_test_fake_input(connection->get(), type, serverF10, XCB_CURRENT_TIME, connection->root(), 0,
                                0, 0);
        }
        connection->flush();
    }

    // Presses F10 and waits until its action has run, as counted by done.
    void pressAndWait(const std::function<std::size_t()>& done) {
        const std::size_t before = done();
        typeF10();
        ASSERT_TRUE(eventually([&] { return done() > before; }, 5s));
    }

    // The window's placement as the server has it now, in root coordinates.
    WindowPlacement truth(xcb_window_t window) {
        const auto read = X11Windows(*connection).readPlacement(window);
        EXPECT_TRUE(read);
        return read.value_or(WindowPlacement{});
    }

    // The cache's answer once it names that window: with no key since the change, it may answer with what
    // it read before for a moment.
    std::optional<ClientWindow> settled(xcb_window_t expected) {
        std::optional<std::optional<ClientWindow>> answer;
        EXPECT_TRUE(eventually(
            [&] {
                answer = cache->current();
                return answer && *answer && (*answer)->window == expected;
            },
            5s));
        return answer.value_or(std::nullopt);
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    PostedInputLedger ledger;
    TappedInput changes;
    std::optional<ActiveWindowCache> cache;
    std::unique_ptr<LinuxInputTap> taps;
    Answers keys;
    // What F10 does instead of asking for the active window; set before the first press.
    std::function<void()> action;
    ThreadTimerLoop loop{"tap-test"}; // after what the callback uses, so gone before it
    std::unique_ptr<InputTap::Handle> tap;
};

// The window manager's change comes before the key on the tap's connection, however late the cache reads
// it: the key's action gets the window activated just before it, or is sent to the server; never the one
// active before.
TEST_F(ActiveWindowCacheTest, AKeyRightAfterAnotherWindowIsActivatedActsOnThatWindow) {
    TestWindow first(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    TestWindow second(server->display(), {.x = 500, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(first.failure(), "");
    ASSERT_EQ(second.failure(), "");
    X11Windows windows(*connection);
    std::vector<xcb_window_t> activated;
    for (int press = 0; press < 40; ++press) {
        const xcb_window_t window = press % 2 == 0 ? first.id() : second.id();
        ASSERT_TRUE(windows.activate(window)) << "press " << press; // returns once the root says so
        activated.push_back(window);
        typeF10();
        ASSERT_TRUE(eventually([&] { return keys.size() == activated.size(); }, 5s)) << "press " << press;
    }
    const std::lock_guard hold(keys.lock);
    for (std::size_t press = 0; press < activated.size(); ++press) {
        const auto& answer = keys.answers[press];
        if (answer) {
            ASSERT_TRUE(*answer) << "press " << press;
            EXPECT_EQ((*answer)->window, activated[press]) << "press " << press;
        }
    }
    // Once the cache has read the change, it answers without the server.
    EXPECT_EQ(settled(activated.back()).value_or(ClientWindow{}).window, activated.back());
}

TEST_F(ActiveWindowCacheTest, ADestroyedWindowIsNotReported) {
    TestWindow kept(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    TestWindow closed(server->display(), {.x = 500, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(closed.failure(), "");
    ASSERT_TRUE(X11Windows(*connection).activate(closed.id()));
    const auto active = settled(closed.id());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->window, closed.id());
    EXPECT_EQ(active->applicationClass, "Fwtest");
    EXPECT_EQ(active->pid, ProcessId(4242));

    closed.destroy();
    EXPECT_TRUE(eventually(
        [&] {
            const auto answer = cache->current();
            return answer && (!*answer || (*answer)->window != closed.id());
        },
        5s));
}

// An action's first read of the active window takes the cache's answer, with no round trip of its own.
TEST_F(ActiveWindowCacheTest, TheMemoTakesTheCachesAnswer) {
    TestWindow window(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_TRUE(X11Windows(*connection).activate(window.id()));
    ASSERT_EQ(settled(window.id()).value_or(ClientWindow{}).window, window.id());
    ManualExecutor mainQueue;
    ActiveWindowMemo memo(mainQueue, &*cache);
    int asked = 0;
    const auto read = memo.read([&] {
        ++asked;
        return std::optional<ClientWindow>();
    });
    EXPECT_EQ(read.value_or(ClientWindow{}).window, window.id());
    EXPECT_EQ(asked, 0);
}

// Another client moves or resizes the active window, or the window manager changes its frame as it takes it
// to full screen and back, just before a key: the key's action gets the placement the window has then, or
// is sent to the server; never the one it had before. Once the cache has read the change, it answers.
TEST_F(ActiveWindowCacheTest, AKeyRightAfterTheActiveWindowChangedGetsItsNewPlacement) {
    TestWindow window(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(window.failure(), "");
    X11Windows other(*connection);
    ASSERT_TRUE(other.activate(window.id()));
    Reads<std::optional<WindowPlacement>> answers;
    action = [&] { answers.add(cache->placement(window.id())); };
    struct Change {
        const char* what;
        std::function<WindowResult<void>(int step)> make;
    };
    for (const auto& [what, make] : {
             Change{"moved by another client",
                    [&](int step) {
                        return other.move(window.id(), {100.0 + 37 * step, 80.0 + 11 * step});
                    }},
             Change{"resized by another client",
                    [&](int step) {
                        return other.resize(window.id(), {300.0 + 23 * step, 200.0 + 7 * step});
                    }},
             Change{"taken to full screen and back by the window manager",
                    [&](int step) { return other.setFullScreen(window.id(), step % 2 == 0); }},
         }) {
        for (int step = 0; step < 8; ++step) {
            ASSERT_TRUE(make(step)) << what << ", step " << step; // returns once carried out
            const WindowPlacement now = truth(window.id());
            pressAndWait([&] { return answers.size(); });
            if (const auto answer = answers.at(answers.size() - 1)) {
                EXPECT_EQ(*answer, now) << what << ", step " << step;
            }
        }
        EXPECT_TRUE(eventually([&] { return cache->placement(window.id()) == truth(window.id()); }, 5s))
            << what;
    }
    EXPECT_EQ(cache->placement(window.id() + 1), std::nullopt) << "only the active window's";
}

// An action moves the active window, and the next key's action comes before the window manager may have
// carried that out: it reads the frame the move gave, never the one before.
TEST_F(ActiveWindowCacheTest, AKeyRightAfterTheProgramsOwnMoveGetsTheMovedFrame) {
    TestWindow window(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(window.failure(), "");
    ASSERT_TRUE(X11Windows(*connection).activate(window.id()));
    const std::vector<Point> targets{{40, 60}, {500, 300}, {260, 120}, {41, 61}};
    Reads<WindowResult<Rect>> frames;
    std::unique_ptr<XcbConnection> actionConnection;
    std::optional<X11Windows> windows; // the action's, made on the tap's thread
    action = [&] {
        if (!windows) {
            actionConnection = std::move(XcbConnection::open(server->display()).value());
            windows.emplace(*actionConnection,
                            X11WindowsContext{.writes = &loop, .knownPlacements = &*cache});
        }
        frames.add(windows->frame(window.id()));
        // Sent once the action returns, as the program's moves are.
        windows->move(window.id(), targets[(frames.size() - 1) % targets.size()]);
    };
    for (int press = 0; press < 12; ++press) {
        pressAndWait([&] { return frames.size(); });
    }
    for (std::size_t press = 1; press < frames.size(); ++press) {
        const auto frame = frames.at(press);
        ASSERT_TRUE(frame) << "press " << press;
        EXPECT_EQ(frame->origin, targets[(press - 1) % targets.size()]) << "press " << press;
    }
    std::atomic<bool> gone{false};
    loop.post([&] {
        windows.reset();
        gone = true;
    });
    EXPECT_TRUE(eventually([&] { return gone.load(); }, 5s));
}

// A window destroyed, or taken out of the window manager's frame into another client's window, just before
// a key is not answered with the placement it had: the action reads the server.
TEST_F(ActiveWindowCacheTest, AWindowDestroyedOrReparentedJustBeforeAKeyIsNotAnsweredFromBefore) {
    TestWindow kept(server->display(), {.x = 500, .y = 100, .width = 300, .height = 200});
    TestWindow moved(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    TestWindow closed(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(moved.failure(), "");
    ASSERT_EQ(closed.failure(), "");
    X11Windows other(*connection);
    Reads<std::optional<WindowPlacement>> answers;
    xcb_window_t asked = XCB_NONE;
    action = [&] { answers.add(cache->placement(asked)); };

    asked = closed.id();
    ASSERT_TRUE(other.activate(closed.id()));
    ASSERT_TRUE(eventually([&] { return cache->placement(closed.id()).has_value(); }, 5s));
    closed.destroy();
    pressAndWait([&] { return answers.size(); });
    EXPECT_EQ(answers.at(0), std::nullopt) << "destroyed";

    asked = moved.id();
    ASSERT_TRUE(other.activate(moved.id()));
    ASSERT_TRUE(eventually([&] { return cache->placement(moved.id()).has_value(); }, 5s));
    xcb_connection_t* c = connection->get();
    const xcb_window_t holder = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, holder, connection->root(), 700, 400, 500, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_reparent_window(c, moved.id(), holder, 20, 30);
    connection->flush();
    // The window manager lets go of it (and openbox puts it back on the root), and moves it no more.
    ASSERT_TRUE(eventually(
        [&] {
            return std::ranges::none_of(
                other.clients(), [&](const ClientWindow& listed) { return listed.window == moved.id(); });
        },
        5s));
    const WindowPlacement now = truth(moved.id());
    pressAndWait([&] { return answers.size(); });
    if (const auto answer = answers.at(1)) {
        EXPECT_EQ(answer->client, now.client) << "reparented";
    }
    xcb_destroy_window(c, holder);
    connection->flush();
}

// Without a tap that reads the changes, no key can be ordered against them: the caller asks the server.
TEST_F(ActiveWindowCacheTest, WithoutATapTheServerIsAsked) {
    TappedInput unread;
    ActiveWindowCache alone(server->display(), unread);
    TestWindow window(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_TRUE(X11Windows(*connection).activate(window.id()));
    settled(window.id()); // the other cache, followed by the tap, has read it by now
    EXPECT_EQ(alone.current(), std::nullopt);
}

} // namespace
} // namespace fw
