// Starts a program and times, from outside, how long it takes until a key binding of its acts: a window of
// the probe's own takes the focus, the program is started, and from that moment the binding's key is
// pressed through XTest every millisecond until the window manager resizes the window (the binding
// maximises the focused window). It also tells when the first press went to the program instead of the
// window, which is when its key grab came into force.
//
//     fw_start_probe --key KEYCODE [--log FILE] -- PROGRAM [ARGUMENTS...]
//     fw_start_probe --until-exit -- PROGRAM [ARGUMENTS...]
//
// Prints one line: "grabbed MS maximised MS", or "missed" when nothing happened within ten seconds. With
// --until-exit it only times a program that ends by itself: "exited MS".

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto pressEvery = 1ms;
constexpr auto giveUpAfter = 10s;
constexpr std::uint16_t startWidth = 400, startHeight = 300;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

struct Options {
    xcb_keycode_t key = 0;
    std::string log = "/dev/null";
    bool untilExit = false;
    std::vector<char*> program; // null-terminated for execv
};

double msSince(Clock::time_point start, Clock::time_point then) {
    return std::chrono::duration<double, std::milli>(then - start).count();
}

class Probe {
public:
    Probe()
        : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "cannot connect to the X server\n");
            std::exit(2);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                                 XCB_EVENT_MASK_KEY_PRESS |
                                                                 XCB_EVENT_MASK_FOCUS_CHANGE};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, startWidth, startHeight,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string title = "start-probe";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            title.size(), title.data());
        const char wmClass[] = "start-probe\0StartProbe";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~Probe() { xcb_disconnect(c_); }

    // Until the window manager has shown the window and given it the focus.
    bool waitForFocus() {
        const auto until = Clock::now() + 5s;
        while (Clock::now() < until) {
            Reply<xcb_get_input_focus_reply_t> focus{
                xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
            if (focus && focus->focus == window_) {
                drain();
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    void press(xcb_keycode_t key) {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c_);
    }

    // Reads what has come until then; whether the window has been resized.
    bool waitForResize(Clock::time_point until) {
        pollfd socket{xcb_get_file_descriptor(c_), POLLIN, 0};
        for (;;) {
            if (drain()) {
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
            if (left <= 0ns) {
                return false;
            }
            const timespec timeout{0, static_cast<long>(left.count())};
            ppoll(&socket, 1, &timeout, nullptr);
        }
    }

    // Every event the server has sent for the window so far, after a round trip.
    void settle() {
        Reply<xcb_get_input_focus_reply_t> ignored{
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
        drain();
    }

    int pressesReceived() const { return pressesReceived_; }

private:
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr)};
        return reply ? reply->atom : XCB_NONE;
    }

    bool drain() {
        bool resized = false;
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
            switch (event->response_type & 0x7f) {
            case XCB_KEY_PRESS:
                ++pressesReceived_;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
                resized = resized || (configure->window == window_ && configure->width > startWidth + 100 &&
                                      configure->height > startHeight + 100);
                break;
            }
            default:
                break;
            }
        }
        return resized;
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
    int pressesReceived_ = 0;
};

pid_t start(const Options& options) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execv(options.program[0], options.program.data());
        _exit(127);
    }
    return pid;
}

// Asks the program to end, as the session would, and waits until it has.
void end(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Options parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (name == "--key") {
            options.key = static_cast<xcb_keycode_t>(std::strtoul(value, nullptr, 0));
            ++i;
        } else if (name == "--log") {
            options.log = value;
            ++i;
        } else if (name == "--until-exit") {
            options.untilExit = true;
        }
    }
    for (++i; i < argc; ++i) {
        options.program.push_back(argv[i]);
    }
    options.program.push_back(nullptr);
    if ((options.key == 0 && !options.untilExit) || options.program.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s --key KEYCODE [--log FILE] -- PROGRAM [ARGUMENTS...]\n"
                     "       %s --until-exit -- PROGRAM [ARGUMENTS...]\n",
                     argv[0], argv[0]);
        std::exit(2);
    }
    return options;
}

} // namespace

// How long a program takes to end by itself.
int timeUntilExit(const Options& options) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(options);
    waitpid(pid, nullptr, 0);
    std::printf("exited %.1f\n", msSince(started, Clock::now()));
    return 0;
}

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (options.untilExit) {
        return timeUntilExit(options);
    }
    Probe probe;
    if (!probe.waitForFocus()) {
        std::fprintf(stderr, "the probe's window did not get the focus\n");
        return 2;
    }
    std::vector<Clock::time_point> presses;
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(options);
    bool resized = false;
    while (!resized && Clock::now() - started < giveUpAfter) {
        presses.push_back(Clock::now());
        probe.press(options.key);
        resized = probe.waitForResize(presses.back() + pressEvery);
    }
    const Clock::time_point resizedAt = Clock::now();
    probe.settle();
    end(pid);
    // Presses reach the window in order until the grab takes them: the first one missing went to the program.
    const auto first = static_cast<std::size_t>(probe.pressesReceived());
    if (!resized || first >= presses.size()) {
        std::printf("missed\n");
        return 1;
    }
    std::printf("grabbed %.1f maximised %.1f\n", msSince(started, presses[first]),
                msSince(started, resizedAt));
    return 0;
}
