#include "platform/linux/x11/X11Windows.h"

#include "base/ManualExecutor.h"
#include "base/ManualTimerLoop.h"
#include "platform/linux/x11/ActiveWindowMemo.h"
#include "support/Eventually.h"
#include "support/PrivateXServer.h"
#include "support/TestWindow.h"

#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stop_token>
#include <thread>

namespace fw {
namespace {

using namespace std::chrono_literals;

// What the server tells every client that watches a window: each configuration it goes through.
class ConfigureWatch {
public:
    ConfigureWatch(const std::string& display, xcb_window_t window)
        : connection_(std::move(*XcbConnection::open(display)))
        , window_(window) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_->get(), window, XCB_CW_EVENT_MASK, &mask);
        sync();
    }

    // The sizes seen since the last call, in order, once the server has handled everything sent so far.
    std::vector<Size> sizes() {
        sync();
        std::vector<Size> seen;
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_->get())}) {
            if ((event->response_type & ~0x80) == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
                if (configure->window == window_) {
                    seen.push_back({double(configure->width), double(configure->height)});
                }
            }
        }
        return seen;
    }
    Size serverSize() {
        XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(
            connection_->get(), xcb_get_geometry(connection_->get(), window_), nullptr)};
        return geometry ? Size{double(geometry->width), double(geometry->height)} : Size{};
    }

private:
    void sync() {
        XcbReply<xcb_get_input_focus_reply_t>{
            xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), nullptr)};
    }

    std::unique_ptr<XcbConnection> connection_;
    xcb_window_t window_;
};

// Puts the window into a state (or two) as another program would, a pager say, or a double click on its
// title.
void addStateAsAnotherProgram(XcbConnection& connection, xcb_window_t window, Atom state,
                              std::optional<Atom> alongside = std::nullopt) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = connection[Atom::netWmState];
    request.data.data32[0] = 1; // add
    request.data.data32[1] = connection[state];
    request.data.data32[2] = alongside ? connection[*alongside] : XCB_NONE;
    request.data.data32[3] = 2; // from a pager
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    connection.flush();
}

// Without a window manager there is nobody to ask: frames are set directly, and what only a window
// manager does is refused.
class X11WindowsWithoutAWindowManagerTest : public XServerSuite<X11WindowsWithoutAWindowManagerTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 1920, 1080, true}}}; }
};

TEST_F(X11WindowsWithoutAWindowManagerTest, FramesAreSetDirectlyAndTheRestIsRefused) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    X11Windows windows(*connection);
    EXPECT_EQ(windows.frame(window.id()), Rect(100, 100, 400, 300));

    ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
    ASSERT_TRUE(windows.move(window.id(), {20, 30}));
    EXPECT_EQ(windows.frame(window.id()), Rect(20, 30, 640, 480));

    EXPECT_EQ(windows.activeWindow(), std::nullopt);
    EXPECT_TRUE(windows.clients().empty());
    EXPECT_EQ(windows.setFullScreen(window.id(), true), tl::unexpected(WindowFault::refused));
    EXPECT_EQ(windows.activate(window.id()), tl::unexpected(WindowFault::refused));
}

TEST_F(X11WindowsWithoutAWindowManagerTest, WritesGatherIntoOneConfigurationSentWhenTheQueueRuns) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ConfigureWatch watch(server->display(), window.id());
    ManualExecutor mainQueue;
    X11Windows windows(*connection, {.writes = &mainQueue});

    // Size, position, size: as the window actions write a frame.
    ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
    ASSERT_TRUE(windows.move(window.id(), {20, 30}));
    ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
    EXPECT_EQ(watch.serverSize(), (Size{400, 300})) << "nothing goes out before the queue runs";
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), Rect(20, 30, 640, 480));
    EXPECT_EQ(watch.sizes(), (std::vector<Size>{{640, 480}})) << "one step, no intermediate frame";

    // A read of the window sends what is gathered for it at once; the queue's turn then finds nothing.
    ASSERT_TRUE(windows.move(window.id(), {50, 60}));
    ASSERT_TRUE(windows.resize(window.id(), {300, 200}));
    EXPECT_EQ(windows.frame(window.id()), Rect(50, 60, 300, 200));
    mainQueue.drain();
    EXPECT_EQ(watch.sizes(), (std::vector<Size>{{300, 200}}));

    // A write that changes nothing sends nothing; a window that has gone says so at the write.
    ASSERT_TRUE(windows.move(window.id(), {50, 60}));
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), Rect(50, 60, 300, 200));
    EXPECT_TRUE(watch.sizes().empty());
    window.destroy();
    EXPECT_EQ(windows.move(window.id(), {0, 0}), tl::unexpected(WindowFault::gone));
}

TEST_F(X11WindowsWithoutAWindowManagerTest, WritesGoOutAsTheWorkThatGatheredThemReturnsBeforeOtherWork) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ConfigureWatch watch(server->display(), window.id());
    ManualClock clock;
    ManualTimerLoop mainQueue(clock);
    X11Windows windows(*connection, {.writes = &mainQueue});
    std::optional<Size> seenNext;
    mainQueue.post([&] {
        ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
        ASSERT_TRUE(windows.move(window.id(), {20, 30}));
        ASSERT_TRUE(windows.resize(window.id(), {640, 480}));
    });
    // Whatever the queue holds next (in the program, the events of its windows) comes after the request,
    // which the server has carried out once a round trip on the windows' connection is back.
    mainQueue.post([&] {
        XcbReply<xcb_get_input_focus_reply_t>{
            xcb_get_input_focus_reply(connection->get(), xcb_get_input_focus(connection->get()), nullptr)};
        seenNext = watch.serverSize();
    });
    mainQueue.runPending();
    EXPECT_EQ(seenNext, (Size{640, 480}));
    EXPECT_EQ(watch.sizes(), (std::vector<Size>{{640, 480}}));
}

TEST_F(X11WindowsWithoutAWindowManagerTest, AFrameChangedBySomeoneElseIsReadAfreshOnceTheQueueHasRun) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ManualExecutor mainQueue;
    X11Windows windows(*connection, {.writes = &mainQueue});
    ASSERT_EQ(windows.frame(window.id()), Rect(100, 100, 400, 300));

    auto other = XcbConnection::open(server->display());
    ASSERT_TRUE(other);
    const std::uint32_t values[] = {300, 250, 200, 150};
    xcb_configure_window((*other)->get(), window.id(),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    XcbReply<xcb_get_input_focus_reply_t>{
        xcb_get_input_focus_reply((*other)->get(), xcb_get_input_focus((*other)->get()), nullptr)};
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), Rect(300, 250, 200, 150));
}

// Under a window manager a write is a request it may answer with another size, as a terminal gets one
// that fits its character cells.
class X11WindowsUnderOpenboxTest : public XServerSuite<X11WindowsUnderOpenboxTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1920, 1080, true}}, .windowManager = WindowManager::openbox};
    }
};

TEST_F(X11WindowsUnderOpenboxTest, AWindowThatSnapsToItsCellsIsReadBackWithoutWaitingOut) {
    TestWindow window(server->display(), {.widthIncrement = 7, .heightIncrement = 13});
    ASSERT_EQ(window.failure(), "");
    ConfigureWatch watch(server->display(), window.id());
    ManualExecutor mainQueue;
    // A deadline far beyond a busy window manager's answer, so that ending at once stands out from it.
    X11Windows windows(*connection, {.writes = &mainQueue, .outcomeTime = 5s});
    const auto maximise = [&] {
        EXPECT_TRUE(windows.resize(window.id(), {1280, 800}));
        EXPECT_TRUE(windows.move(window.id(), {0, 0}));
        EXPECT_TRUE(windows.resize(window.id(), {1280, 800}));
        mainQueue.drain();
        const auto started = std::chrono::steady_clock::now();
        const auto frame = windows.frame(window.id());
        return std::pair{frame, std::chrono::steady_clock::now() - started};
    };

    const auto first = maximise().first;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->origin, (Point{0, 0}));
    EXPECT_NE(first->size, (Size{1280, 800}));
    const auto sizes = watch.sizes();
    ASSERT_FALSE(sizes.empty());
    for (const Size& size : sizes) {
        EXPECT_EQ(size, sizes.back()) << "no intermediate size";
    }
    EXPECT_EQ(std::fmod(sizes.back().width, 7), 0);
    EXPECT_EQ(std::fmod(sizes.back().height, 13), 0);

    // Asked again, the window is already at the size it would be given: there is nothing to wait for.
    const auto [again, againWait] = maximise();
    EXPECT_EQ(again, first);
    EXPECT_LT(againWait, 1s);
    EXPECT_TRUE(watch.sizes().empty());
}

// Activation, full screen and minimising each wait for the window manager's change of the property that
// tells; a state that already holds ends the wait at once, far from its deadline (here one beyond a busy
// window manager's answer).
TEST_F(X11WindowsUnderOpenboxTest, AWindowNotYetTakenInGoesFullScreenAsTheWindowManagerTakesItIn) {
    // A window the window manager has not seen mapped yet, as one that a key acts on the moment it appears.
    xcb_connection_t* c = connection->get();
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 100, 100, 400, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    connection->flush();
    X11Windows windows(*connection, {.outcomeTime = 500ms, .stateTime = 500ms});

    ASSERT_TRUE(windows.setFullScreen(window, true));
    EXPECT_EQ(windows.fullScreen(window), true);
    xcb_map_window(c, window);
    connection->flush();
    EXPECT_TRUE(eventually([&] { return windows.frame(window) == Rect(0, 0, 1920, 1080); }));
    EXPECT_EQ(windows.fullScreen(window), true);
    xcb_destroy_window(c, window);
    connection->flush();
}

TEST_F(X11WindowsUnderOpenboxTest, StateRequestsAreReadBackAndEndAtOnceWhenTheStateHolds) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    X11Windows windows(*connection, {.outcomeTime = 5s, .stateTime = 5s});
    const auto quick = [](const auto& request) {
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(request());
        return std::chrono::steady_clock::now() - started;
    };

    const auto before = windows.frame(window.id());
    ASSERT_TRUE(before);
    ASSERT_TRUE(windows.activate(window.id()));
    EXPECT_EQ(windows.activeWindow(), window.id());
    EXPECT_LT(quick([&] { return windows.activate(window.id()); }), 1s);

    ASSERT_TRUE(windows.setFullScreen(window.id(), true));
    EXPECT_EQ(windows.fullScreen(window.id()), true);
    // The state changes before the window manager resizes the window and takes the decorations off: the
    // frame is read back once both are done.
    EXPECT_EQ(windows.frame(window.id()), Rect(0, 0, 1920, 1080));
    EXPECT_LT(quick([&] { return windows.setFullScreen(window.id(), true); }), 1s);
    ASSERT_TRUE(windows.setFullScreen(window.id(), false));
    EXPECT_EQ(windows.fullScreen(window.id()), false);
    EXPECT_EQ(windows.frame(window.id()), before);

    ASSERT_TRUE(windows.minimize(window.id()));
    EXPECT_EQ(windows.minimized(window.id()), true);
    EXPECT_LT(quick([&] { return windows.minimize(window.id()); }), 1s);
}

// A window the window manager keeps maximised, as a double click on its title leaves it, takes no other
// size: a write of another frame takes it out of that state first, so that the frame lands where asked.
TEST_F(X11WindowsUnderOpenboxTest, AMaximisedWindowLeavesThatStateToTakeAnotherFrame) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ManualExecutor mainQueue;
    X11Windows windows(*connection, {.writes = &mainQueue, .outcomeTime = 5s, .stateTime = 5s});
    addStateAsAnotherProgram(*connection, window.id(), Atom::netWmStateMaximizedVert,
                             Atom::netWmStateMaximizedHorz);
    ASSERT_TRUE(eventually([&] {
        mainQueue.drain();
        const auto frame = windows.frame(window.id());
        return frame && frame->size == Size{1920, 1080};
    }));

    // Size, position, size: as the window actions write the left half of the screen.
    ASSERT_TRUE(windows.resize(window.id(), {960, 1080}));
    ASSERT_TRUE(windows.move(window.id(), {0, 0}));
    ASSERT_TRUE(windows.resize(window.id(), {960, 1080}));
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), Rect(0, 0, 960, 1080));
    mainQueue.drain();
    EXPECT_EQ(windows.frame(window.id()), Rect(0, 0, 960, 1080)) << "the window manager keeps it there";
}

// muffin (Cinnamon's window manager) holds a window it has tiled to half the screen, maximised vertically,
// where it is: a window sent across, centred say, leaves the tile first, and ends where it was sent.
class X11WindowsUnderMuffinTest : public XServerSuite<X11WindowsUnderMuffinTest> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1280, 800, true}}, .windowManager = WindowManager::muffin};
    }
};

TEST_F(X11WindowsUnderMuffinTest, AWindowTiledToHalfTheScreenLeavesTheTileToMoveAcross) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ManualExecutor mainQueue;
    X11Windows windows(*connection, {.writes = &mainQueue});
    ASSERT_TRUE(windows.activate(window.id()));
    // Cinnamon's own key for the left tile, as a person presses it.
    ASSERT_EQ(server->run({"xdotool", "key", "super+Left"}), 0);
    ASSERT_TRUE(eventually([&] { return window.maximized(); })) << "muffin tiled the window";
    ASSERT_TRUE(eventually([&] {
        mainQueue.drain();
        const auto frame = windows.frame(window.id());
        return frame && frame->minX() == 0 && frame->width() == 640;
    }));
    const Rect tile = *windows.frame(window.id());

    // Size, position, size: as the window actions write the same frame centred.
    const Rect centred({320, tile.minY()}, tile.size);
    ASSERT_TRUE(windows.resize(window.id(), centred.size));
    ASSERT_TRUE(windows.move(window.id(), centred.origin));
    ASSERT_TRUE(windows.resize(window.id(), centred.size));
    mainQueue.drain();
    // A busy muffin is late: each read comes on a new turn of the queue, as at a person's next press.
    EXPECT_TRUE(eventually([&] {
        mainQueue.drain();
        return windows.frame(window.id()) == centred;
    }));
    EXPECT_FALSE(window.maximized());
}

// A full-screen window takes no other frame either, as a maximised one: a write of another frame, a snap to
// the left half say, takes it out of full screen first, whether it went full screen here or by another
// program (whose decorations, coming back, are not known beforehand).
TEST_F(X11WindowsUnderOpenboxTest, AFullScreenWindowLeavesFullScreenToTakeAnotherFrame) {
    TestWindow window(server->display(), {});
    ASSERT_EQ(window.failure(), "");
    ManualExecutor mainQueue;
    X11Windows windows(*connection, {.writes = &mainQueue, .outcomeTime = 5s, .stateTime = 5s});
    struct Case {
        const char* name;
        bool here;
        Rect snapped;
    };
    const Case cases[] = {
        {"made full screen here", true, {0, 0, 960, 1080}},
        {"made full screen by another program", false, {960, 0, 960, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.here) {
            ASSERT_TRUE(windows.setFullScreen(window.id(), true));
        } else {
            addStateAsAnotherProgram(*connection, window.id(), Atom::netWmStateFullscreen);
        }
        ASSERT_TRUE(eventually([&] {
            mainQueue.drain();
            return windows.fullScreen(window.id()) == true &&
                   windows.frame(window.id()) == Rect(0, 0, 1920, 1080);
        }));

        // Size, position, size: as the window actions write a half of the screen.
        ASSERT_TRUE(windows.resize(window.id(), c.snapped.size));
        ASSERT_TRUE(windows.move(window.id(), c.snapped.origin));
        ASSERT_TRUE(windows.resize(window.id(), c.snapped.size));
        mainQueue.drain();
        EXPECT_EQ(windows.fullScreen(window.id()), false);
        EXPECT_EQ(windows.frame(window.id()), c.snapped);
        mainQueue.drain();
        EXPECT_EQ(windows.frame(window.id()), c.snapped) << "the window manager keeps it there";
    }
}

// A window made full screen here and closed so leaves nothing behind: a window that takes its number next,
// undecorated and made full screen by another program, leaves full screen without waiting for decorations
// it never wears.
TEST_F(X11WindowsUnderOpenboxTest, AClosedFullScreenWindowsDecorationsAreNotAwaitedOnTheNextToTakeItsNumber) {
    // Waits far longer than a loaded window manager takes, so that one awaited in vain stands out.
    X11Windows windows(*connection, {.outcomeTime = 20s, .stateTime = 20s});
    auto closed = std::make_unique<TestWindow>(server->display(), TestWindowSpec{});
    ASSERT_EQ(closed->failure(), "");
    const xcb_window_t number = closed->id();
    ASSERT_TRUE(windows.setFullScreen(number, true));
    closed.reset();
    EXPECT_FALSE(windows.client(number));

    TestWindow next(server->display(), {.decorated = false});
    ASSERT_EQ(next.failure(), "");
    ASSERT_EQ(next.id(), number) << "the server gives a closed client's numbers to the next one";
    addStateAsAnotherProgram(*connection, number, Atom::netWmStateFullscreen);
    // The window manager announces the state before it grows the frame; a window leaving full screen
    // before it filled the screen would show no change to wait for.
    ASSERT_TRUE(eventually([&] {
        const auto frame = windows.frame(number);
        return windows.fullScreen(number) == true && frame && frame->size == Size{1920, 1080};
    }));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(windows.setFullScreen(number, false));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    const auto frame = windows.frame(number);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size, (Size{400, 300})) << "no decorations";
}

// Holds the whole server for itself, as a client under XGrabServer does, until let go or a generous while
// has passed: a request another client sends meanwhile gets no answer until then.
class ServerHold {
public:
    explicit ServerHold(const std::string& display)
        : connection_(std::move(*XcbConnection::open(display))) {
        xcb_grab_server(connection_->get());
        XcbReply<xcb_get_input_focus_reply_t>{
            xcb_get_input_focus_reply(connection_->get(), xcb_get_input_focus(connection_->get()), nullptr)};
        release_ = std::jthread([this](std::stop_token stop) {
            std::mutex waiting;
            std::unique_lock lock(waiting);
            std::condition_variable_any().wait_for(lock, stop, 10s, [] { return false; });
            xcb_ungrab_server(connection_->get());
            connection_->flush();
        });
    }
    ~ServerHold() { release_.request_stop(); }

private:
    std::unique_ptr<XcbConnection> connection_;
    std::jthread release_;
};

// An action reads the active window through one service and its frame through another, each over its own
// connection: the frame of the window active at the last read is asked for along with the active window,
// so the usual press waits for the server once.
TEST_F(X11WindowsUnderOpenboxTest, TheActiveWindowsFrameComesInTheRoundTripThatReadsTheActiveWindow) {
    TestWindow first(server->display(), {});
    TestWindow second(server->display(), {.pid = 4243});
    ASSERT_EQ(first.failure() + second.failure(), "");
    ManualExecutor mainQueue;
    ActiveWindowMemo memo(mainQueue);
    X11Windows workspace(*connection, {.activeWindow = &memo});
    const auto frames = XcbConnection::open(server->display());
    ASSERT_TRUE(frames);
    X11Windows accessibility(**frames, {.writes = &mainQueue,
                                        .primaryOrigin =
                                            [] {
                                                return Point{0, 0};
                                            },
                                        .activeWindow = &memo,
                                        .readsAhead = true});
    // Openbox focuses each window as it maps it: once it has answered an activation sent after both maps, no
    // late focus moves the focus from the window activated next.
    ASSERT_TRUE(accessibility.activate(second.id()));
    ASSERT_TRUE(accessibility.activate(first.id()));
    const auto before = accessibility.frame(first.id());
    const auto secondFrame = accessibility.frame(second.id());
    ASSERT_TRUE(before && secondFrame);
    ASSERT_TRUE(eventually([&] {
        mainQueue.drain();
        const auto active = workspace.activeClient();
        return active && active->window == first.id();
    }));
    mainQueue.drain();

    // The next turn: once the active window is known, its frame needs no answer from the server.
    ASSERT_TRUE(accessibility.move(first.id(), {300, 200}));
    mainQueue.drain();
    const Rect moved(Point{300, 200}, before->size);
    ASSERT_EQ(accessibility.frame(first.id()), moved);
    mainQueue.drain();
    ASSERT_EQ(workspace.activeClient()->window, first.id());
    XcbReply<xcb_get_input_focus_reply_t>{
        xcb_get_input_focus_reply((*frames)->get(), xcb_get_input_focus((*frames)->get()), nullptr)};
    {
        const ServerHold hold(server->display());
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(accessibility.frame(first.id()), moved);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "it waited for the server";
    }
    mainQueue.drain();

    // Another window active since: the frame asked for ahead goes unread, and each frame is the one read now.
    ASSERT_TRUE(accessibility.activate(second.id()));
    mainQueue.drain();
    EXPECT_EQ(workspace.activeClient()->window, second.id());
    EXPECT_EQ(accessibility.frame(second.id()), secondFrame);
    EXPECT_EQ(accessibility.frame(first.id()), moved);
    mainQueue.drain();
    EXPECT_EQ(workspace.activeClient()->window, second.id());
    EXPECT_EQ(accessibility.frame(second.id()), secondFrame);
}

} // namespace
} // namespace fw
