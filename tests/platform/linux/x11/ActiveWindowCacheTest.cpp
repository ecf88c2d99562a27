#include "platform/linux/x11/ActiveWindowCache.h"

#include "base/ManualExecutor.h"
#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/x11/ActiveWindowMemo.h"
#include "platform/linux/x11/XInputTap.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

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
                               const std::lock_guard hold(keys.lock);
                               keys.answers.push_back(cache->current());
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

    std::optional<ClientWindow> settled() {
        std::optional<std::optional<ClientWindow>> answer;
        EXPECT_TRUE(eventually([&] { return (answer = cache->current()).has_value(); }, 5s));
        return answer.value_or(std::nullopt);
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    PostedInputLedger ledger;
    ActiveWindowChanges changes;
    std::optional<ActiveWindowCache> cache;
    std::unique_ptr<LinuxInputTap> taps;
    Answers keys;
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
    EXPECT_EQ(settled().value_or(ClientWindow{}).window, activated.back());
}

TEST_F(ActiveWindowCacheTest, ADestroyedWindowIsNotReported) {
    TestWindow kept(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    TestWindow closed(server->display(), {.x = 500, .y = 100, .width = 300, .height = 200});
    ASSERT_EQ(closed.failure(), "");
    ASSERT_TRUE(X11Windows(*connection).activate(closed.id()));
    const auto active = settled();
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
    ASSERT_EQ(settled().value_or(ClientWindow{}).window, window.id());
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

// Without a tap that reads the changes, no key can be ordered against them: the caller asks the server.
TEST_F(ActiveWindowCacheTest, WithoutATapTheServerIsAsked) {
    ActiveWindowChanges unread;
    ActiveWindowCache alone(server->display(), unread);
    TestWindow window(server->display(), {.x = 100, .y = 100, .width = 300, .height = 200});
    ASSERT_TRUE(X11Windows(*connection).activate(window.id()));
    settled(); // the other cache, followed by the tap, has read it by now
    EXPECT_EQ(alone.current(), std::nullopt);
}

} // namespace
} // namespace fw
