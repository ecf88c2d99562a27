// Presses a key through XTest again and again and times how long a window takes to reach the frame the key
// gives it, as a person would see it: every frame the window passes through, presses that move nothing,
// and moves that come after the person has put the window back. With --pid it also watches the main thread
// of the program under test while each press is handled, and reports the longest time it spent away from
// its event loop: anything but waiting in the loop's poll() on more than one descriptor (a wait on the X
// connection alone, as a read-back does, counts as away).
//
//     fw_window_move_probe --window ID (--key KEYCODE | --itself) [--presses 60] [--pid PID] [--label NAME]
//                          [--samples FILE]
//
// --itself presses no key: the probe asks the window manager for the maximised frame itself, with the
// request a key's program would send, so that the run shows what the X server and the window manager take
// without any program in between.
//
// --samples appends each press's latency in milliseconds to FILE, one a line ("missed" for a miss), so that
// several runs can be pooled.
//
// With --stand-in TITLE it instead shows a window that keeps to character cells as xterm does (6 × 13
// pixels, as with xterm's default font), for machines without xterm, and keeps it until it is ended.

#include "MoveResize.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xtest.h>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto quiet = 250ms;      // no change for this long: the window is at its final frame
constexpr auto missAfter = 2000ms; // no change at all within this: the press was missed
constexpr auto watchFor = 300ms;   // how long after each press the main thread is watched

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};

struct Options {
    xcb_window_t window = 0;
    xcb_keycode_t key = 0;
    int presses = 60;
    int pid = 0;
    std::string label = "run";
    std::string samples; // none: no file
    bool itself = false; // the probe sends the maximise request in place of a key
};

struct Press {
    double latencyMs = 0;
    int frames = 0; // frames passed through, the final one included
    bool missed = false;
    double stallMs = -1; // longest time away from the event loop; -1 without --pid
};

class Probe {
public:
    explicit Probe(const Options& options)
        : options_(options)
        , c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "cannot connect to the X server\n");
            std::exit(2);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const std::uint32_t watch = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, options.window, XCB_CW_EVENT_MASK, &watch);
        back_ = moveResize(c_, options.window, 120, 140, 500, 300);
        if (options.itself) {
            maximise_ = maximise(c_, root_, options.window);
        }
        xcb_flush(c_);
    }
    ~Probe() { xcb_disconnect(c_); }

    std::vector<Press> run() {
        std::vector<Press> presses;
        for (int i = 0; i < options_.presses; ++i) {
            putBack();
            presses.push_back(press());
        }
        putBack();
        return presses;
    }
    int lateMoves() const { return lateMoves_; }

private:
    std::optional<Frame> frame() {
        const auto at = xcb_translate_coordinates(c_, options_.window, root_, 0, 0);
        const auto size = xcb_get_geometry(c_, options_.window);
        Reply<xcb_translate_coordinates_reply_t> onRoot{xcb_translate_coordinates_reply(c_, at, nullptr)};
        Reply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(c_, size, nullptr)};
        if (!onRoot || !geometry) {
            return std::nullopt;
        }
        return Frame{onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height};
    }

    // Puts the window back where it started, as a person would after each press, and watches that nothing
    // moves it again afterwards.
    void putBack() {
        sendToRoot(c_, root_, back_);
        auto last = frame();
        auto lastChange = Clock::now();
        bool settled = false;
        while (Clock::now() - lastChange < quiet || !settled) {
            wait(lastChange + quiet);
            const auto now = frame();
            if (now != last) {
                if (settled) {
                    ++lateMoves_; // the window moved again after it had come back
                }
                last = now;
                lastChange = Clock::now();
            } else if (Clock::now() - lastChange >= quiet) {
                settled = true;
                // Watch as long again: a late write of the last press would show now.
                lastChange = Clock::now();
                while (Clock::now() - lastChange < quiet) {
                    wait(lastChange + quiet);
                    if (const auto later = frame(); later != last) {
                        ++lateMoves_;
                        last = later;
                    }
                }
                return;
            }
        }
    }

    Press press() {
        Press result;
        std::atomic<bool> watching{options_.pid != 0};
        std::thread watcher;
        if (watching) {
            watcher = std::thread([&] { result.stallMs = longestAway(watching); });
        }
        const auto start = frame();
        const auto t0 = Clock::now();
        if (options_.itself) {
            sendToRoot(c_, root_, maximise_);
        } else {
            xcb_test_fake_input(c_, XCB_KEY_PRESS, options_.key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, options_.key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
        xcb_flush(c_);
        auto last = start;
        std::optional<Clock::time_point> lastChange;
        for (;;) {
            const auto now = Clock::now();
            if (lastChange ? now - *lastChange >= quiet : now - t0 >= missAfter) {
                break;
            }
            wait(lastChange ? *lastChange + quiet : t0 + missAfter);
            if (const auto current = frame(); current != last) {
                last = current;
                lastChange = Clock::now();
                ++result.frames;
            }
        }
        if (watcher.joinable()) {
            std::this_thread::sleep_until(t0 + watchFor);
            watching = false;
            watcher.join();
        }
        result.missed = !lastChange;
        result.latencyMs =
            lastChange ? std::chrono::duration<double, std::milli>(*lastChange - t0).count() : 0;
        return result;
    }

    // Whether the main thread waits in its event loop: in poll() on more than one descriptor.
    bool inEventLoop() const {
        const std::string path =
            "/proc/" + std::to_string(options_.pid) + "/task/" + std::to_string(options_.pid) + "/syscall";
        std::FILE* file = std::fopen(path.c_str(), "r");
        if (file == nullptr) {
            return true;
        }
        long number = -1;
        unsigned long descriptors = 0, count = 0;
        const int read = std::fscanf(file, "%ld %lx %lx", &number, &descriptors, &count);
        std::fclose(file);
        constexpr long pollCall = 7, ppollCall = 271;
        return read == 3 && (number == pollCall || number == ppollCall) && count > 1;
    }

    // The longest stretch, in milliseconds, that the main thread spent away from its event loop.
    double longestAway(const std::atomic<bool>& watching) const {
        double longest = 0;
        bool away = false;
        Clock::time_point awaySince{};
        const auto close = [&](Clock::time_point now) {
            if (away) {
                longest =
                    std::max(longest, std::chrono::duration<double, std::milli>(now - awaySince).count());
            }
            away = false;
        };
        while (watching) {
            const auto now = Clock::now();
            if (inEventLoop()) {
                close(now);
            } else if (!away) {
                away = true;
                awaySince = now;
            }
            std::this_thread::sleep_for(100us);
        }
        close(Clock::now());
        return longest;
    }

    // Waits for the server's next events, at most until then.
    void wait(Clock::time_point until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd socket{xcb_get_file_descriptor(c_), POLLIN, 0};
        if (left > 0) {
            poll(&socket, 1, static_cast<int>(left));
        }
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
        }
    }

    Options options_;
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_client_message_event_t back_{};     // where the window starts, and is put back after each press
    xcb_client_message_event_t maximise_{}; // with --itself
    int lateMoves_ = 0;
};

// A window that the window manager sizes as it sizes a terminal's, shown until the process is ended.
[[noreturn]] void standIn(const std::string& title) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        std::exit(2);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 120, 140, 484, 316, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_base_size(&hints, 4, 4);
    xcb_icccm_size_hints_set_min_size(&hints, 10, 17);
    xcb_icccm_size_hints_set_resize_inc(&hints, 6, 13);
    xcb_icccm_set_wm_normal_hints(c, window, &hints);
    xcb_icccm_wm_hints_t wmHints{};
    xcb_icccm_wm_hints_set_input(&wmHints, 1);
    xcb_icccm_set_wm_hints(c, window, &wmHints);
    xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, title.size(), title.c_str());
    const char names[] = "window-moves\0WindowMoves";
    xcb_icccm_set_wm_class(c, window, sizeof names, names);
    const char pidName[] = "_NET_WM_PID";
    Reply<xcb_intern_atom_reply_t> pidAtom{
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof pidName - 1, pidName), nullptr)};
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    if (pidAtom) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    xcb_map_window(c, window);
    xcb_flush(c);
    while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
    }
    std::exit(0);
}

void appendSamples(const std::string& path, const std::vector<Press>& presses) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot append to %s\n", path.c_str());
        return;
    }
    for (const Press& press : presses) {
        if (press.missed) {
            std::fprintf(file, "missed\n");
        } else {
            std::fprintf(file, "%.3f\n", press.latencyMs);
        }
    }
    std::fclose(file);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--itself") {
            options.itself = true;
            continue;
        }
        if (i + 1 == argc) {
            break;
        }
        const char* value = argv[++i];
        if (name == "--window") {
            options.window = static_cast<xcb_window_t>(std::strtoul(value, nullptr, 0));
        } else if (name == "--key") {
            options.key = static_cast<xcb_keycode_t>(std::strtoul(value, nullptr, 0));
        } else if (name == "--presses") {
            options.presses = std::atoi(value);
        } else if (name == "--pid") {
            options.pid = std::atoi(value);
        } else if (name == "--label") {
            options.label = value;
        } else if (name == "--samples") {
            options.samples = value;
        } else if (name == "--stand-in") {
            standIn(value);
        }
    }
    if (options.window == 0 || (options.key == 0 && !options.itself) || options.presses <= 0) {
        std::fprintf(
            stderr,
            "usage: %s --window ID (--key KEYCODE | --itself) [--presses N] [--pid PID] [--label NAME] "
            "[--samples FILE]\n",
            argv[0]);
        std::exit(2);
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Probe probe(options);
    const auto presses = probe.run();
    if (!options.samples.empty()) {
        appendSamples(options.samples, presses);
    }
    std::vector<double> latencies, stalls;
    int misses = 0, mostFrames = 0;
    for (const Press& press : presses) {
        if (press.missed) {
            ++misses;
        } else {
            latencies.push_back(press.latencyMs);
        }
        mostFrames = std::max(mostFrames, press.frames);
        if (press.stallMs >= 0) {
            stalls.push_back(press.stallMs);
        }
    }
    std::printf("%-28s presses %3zu  median %7.2f ms  p95 %7.2f ms  max %7.2f ms  misses %d  most frames %d "
                "(intermediate %d)  moved back again %d",
                options.label.c_str(), presses.size(), percentile(latencies, 0.5),
                percentile(latencies, 0.95), percentile(latencies, 1.0), misses, mostFrames,
                std::max(0, mostFrames - 1), probe.lateMoves());
    if (!stalls.empty()) {
        std::printf("  away from the event loop median %.2f ms max %.2f ms", percentile(stalls, 0.5),
                    percentile(stalls, 1.0));
    }
    std::printf("\n");
    return 0;
}
