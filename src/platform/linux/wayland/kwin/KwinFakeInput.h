#pragma once

#include "log/EventLog.h"
#include "platform/linux/evdev/EvdevOutput.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <tl/expected.hpp>

struct wl_display;
struct org_kde_kwin_fake_input;

namespace fw {

// Posting through KWin's emulated input (org_kde_kwin_fake_input, version 4): keys by their evdev codes,
// buttons, and pointer moves to a point of KWin's global coordinates. KWin offers it only to a program
// whose installed desktop entry lists it under X-KDE-Wayland-Interfaces, matched by the executable. It
// cannot let go of a key a person holds. A KWin that ends takes the connection with it: the next post or
// warp connects to the KWin that started in its place. Any thread.
class KwinFakeInput final : public EvdevOutput {
public:
    // How long a click waits after moving the pointer, beyond KWin's answer: KWin drops a button that
    // follows its move at once, even onto the same spot when another window came under it. Two clicks
    // this far apart still make a double click.
    static constexpr std::chrono::milliseconds moveSettles{200};

    // KWin's emulated input on the Wayland display (the session's own when empty); none, after one log line
    // saying why, where KWin does not offer it to this program.
    static std::unique_ptr<KwinFakeInput> connect(EventLog& log, const std::string& display = {});
    ~KwinFakeInput() override;
    KwinFakeInput(const KwinFakeInput&) = delete;
    KwinFakeInput& operator=(const KwinFakeInput&) = delete;

    bool post(const std::function<bool(Posting&)>& post) override;
    // Puts the pointer there at once, as nothing follows that KWin must take in first.
    bool warp(Point to);

private:
    class FakePosting;
    // One connection to KWin, with the fake input bound on it.
    struct Connection {
        wl_display* display = nullptr;
        org_kde_kwin_fake_input* input = nullptr;

        Connection() = default;
        Connection(wl_display* display, org_kde_kwin_fake_input* input);
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        ~Connection();
        // Whether KWin has closed its end, or an error ended it.
        bool broken() const;
    };
    // The fake input on that display, or why it is not offered.
    static tl::expected<Connection, std::string> open(const std::string& display);

    KwinFakeInput(EventLog& log, std::string display, Connection connection);
    // Holding lock_: connects again when KWin ended since the last use; false while no KWin offers it.
    bool reconnected();
    // Holding lock_: the pointer's absolute move, back once KWin has taken it in.
    bool moveTo(Point to);
    // Sends what was asked and waits until KWin has taken it in; false when the connection broke.
    bool roundTrip();

    EventLog& log_;
    const std::string display_;
    std::mutex lock_; // guards the two below
    Connection connection_;
    bool lostTold_ = false; // the log said the connection is gone and not back
};

} // namespace fw
