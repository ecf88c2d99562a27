// Times, from outside, what a person waits for after a click or a key: it does the click or key through
// XTest, then reads a region of the screen from the X server every millisecond until the region has stopped
// changing, and watches the root window for windows being mapped (menus, messages, new windows).
//
//     fw_feel_probe [--region X,Y,W,H] [--settle MS] [--timeout MS] ACTION
//     fw_feel_probe --press-until-map KEYCODE[+KEYCODE...] [--timeout MS] ACTION
//     fw_feel_probe --until-exit PID [--timeout MS] ACTION
//
// ACTION is "click X Y [BUTTON]", "key KEYCODE[+KEYCODE...]" (pressed in order, released in reverse) or
// "none". Prints one line: "map MS first MS last MS" (the first window mapped, the first change of the region
// and its last change before it stayed the same for the settle time; -1 for what did not happen; and how
// often the region was read, its resolution), with
// --press-until-map "map MS" once a window taller than a hover tip is mapped while the keys are pressed every
// 5 ms after the action,
// with --until-exit "exited MS" once the process has ended (a zombie has).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint16_t messageHeight = 60; // a hover tip is one line high

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

struct Region {
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
};

struct Options {
    std::optional<Region> region;
    std::chrono::milliseconds settle = 400ms;
    std::chrono::milliseconds timeout = 10s;
    std::string pressUntilMap; // "KEYCODE[+KEYCODE...]"
    pid_t untilExit = 0;
    std::vector<std::string> action;
};

// Gone or a zombie: a process that has ended but whose parent has not yet reaped it counts as ended.
bool running(pid_t pid) {
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) {
        return false;
    }
    char state = 'X';
    const bool read = std::fscanf(stat, "%*d (%*[^)]) %c", &state) == 1;
    std::fclose(stat);
    return read && state != 'Z' && state != 'X';
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Screen {
public:
    Screen()
        : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "cannot connect to the X server\n");
            std::exit(2);
        }
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    ~Screen() { xcb_disconnect(c_); }

    Region whole() const { return {0, 0, screen_->width_in_pixels, screen_->height_in_pixels}; }

    std::size_t read(const Region& r) {
        Reply<xcb_get_image_reply_t> image{xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, r.x, r.y, r.width, r.height, ~0u),
            nullptr)};
        if (!image) {
            return 0;
        }
        const auto* data = reinterpret_cast<const char*>(xcb_get_image_data(image.get()));
        return std::hash<std::string_view>{}(
            {data, static_cast<std::size_t>(xcb_get_image_data_length(image.get()))});
    }

    // Whether a window at least this tall was mapped since the last call; the height tells a message or a
    // window from a hover tip, which a pointer left over a button shows on its own.
    bool mapped(std::uint16_t leastHeight = 0) {
        bool any = false;
        while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)}) {
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                continue;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            Reply<xcb_get_geometry_reply_t> geometry{
                xcb_get_geometry_reply(c_, xcb_get_geometry(c_, map->window), nullptr)};
            any = any || (geometry && geometry->height >= leastHeight);
        }
        return any;
    }

    void key(xcb_keycode_t code, bool down) {
        xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
    }
    void click(std::int16_t x, std::int16_t y, std::uint8_t button) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, x, y, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void flush() { xcb_flush(c_); }
    void sync() {
        Reply<xcb_get_input_focus_reply_t> r{xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
    }

private:
    xcb_connection_t* c_;
    const xcb_screen_t* screen_;
};

void act(Screen& screen, const std::vector<std::string>& action) {
    if (action.empty() || action[0] == "none") {
        return;
    }
    if (action[0] == "click" && action.size() >= 3) {
        const auto button = action.size() > 3 ? std::atoi(action[3].c_str()) : 1;
        screen.click(static_cast<std::int16_t>(std::atoi(action[1].c_str())),
                     static_cast<std::int16_t>(std::atoi(action[2].c_str())),
                     static_cast<std::uint8_t>(button));
    } else if (action[0] == "key" && action.size() >= 2) {
        std::vector<xcb_keycode_t> keys;
        for (const char* p = action[1].c_str(); *p != '\0';) {
            char* end = nullptr;
            keys.push_back(static_cast<xcb_keycode_t>(std::strtoul(p, &end, 10)));
            p = *end == '+' ? end + 1 : end;
        }
        for (const auto k : keys) {
            screen.key(k, true);
        }
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            screen.key(*k, false);
        }
    } else {
        std::fprintf(stderr, "unknown action\n");
        std::exit(2);
    }
    screen.flush();
}

Options parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--region") {
            Region r;
            if (std::sscanf(value, "%hd,%hd,%hu,%hu", &r.x, &r.y, &r.width, &r.height) != 4) {
                std::exit(2);
            }
            options.region = r;
        } else if (name == "--settle") {
            options.settle = std::chrono::milliseconds(std::atoi(value));
        } else if (name == "--timeout") {
            options.timeout = std::chrono::milliseconds(std::atoi(value));
        } else if (name == "--press-until-map") {
            options.pressUntilMap = value;
        } else if (name == "--until-exit") {
            options.untilExit = static_cast<pid_t>(std::atoi(value));
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    for (; i < argc; ++i) {
        options.action.emplace_back(argv[i]);
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Screen screen;
    const Region region = options.region.value_or(screen.whole());
    std::size_t before = screen.read(region);
    screen.mapped();

    const auto start = Clock::now();
    act(screen, options.action);
    const auto until = start + options.timeout;

    if (options.untilExit != 0) {
        while (Clock::now() < until && running(options.untilExit)) {
            std::this_thread::sleep_for(1ms);
        }
        std::printf("exited %.1f\n", running(options.untilExit) ? -1.0 : msSince(start));
        return 0;
    }
    if (!options.pressUntilMap.empty()) {
        auto nextPress = Clock::now();
        while (Clock::now() < until) {
            screen.sync();
            if (screen.mapped(messageHeight)) {
                std::printf("map %.1f\n", msSince(start));
                return 0;
            }
            if (Clock::now() >= nextPress) {
                act(screen, {"key", options.pressUntilMap});
                nextPress += 5ms;
            }
            std::this_thread::sleep_for(1ms);
        }
        std::printf("map -1\n");
        return 0;
    }

    double map = -1, first = -1, last = -1;
    auto lastChange = Clock::now();
    int reads = 0;
    while (Clock::now() < until) {
        const std::size_t now = screen.read(region);
        ++reads;
        if (map < 0 && screen.mapped()) {
            map = msSince(start);
        }
        if (now != before) {
            before = now;
            last = msSince(start);
            first = first < 0 ? last : first;
            lastChange = Clock::now();
        } else if (first >= 0 && Clock::now() - lastChange >= options.settle) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    std::printf("map %.1f first %.1f last %.1f reads-per-ms %.2f\n", map, first, last,
                reads / msSince(start));
    return 0;
}
