#pragma once

#include "log/EventLog.h"
#include "platform/linux/evdev/EvdevOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

class LazyModule;

// Posting through KWin's emulated input (org_kde_kwin_fake_input, version 4): keys by their evdev codes,
// buttons, and pointer moves to a point of KWin's global coordinates. KWin offers it only to a program
// whose installed desktop entry lists it under X-KDE-Wayland-Interfaces, matched by the executable. It
// cannot let go of a key a person holds. A KWin that ends takes the connection with it: the next post or
// warp connects to the KWin that started in its place. Any thread.
//
// The Wayland client library, with libffi that it loads, would cost every start on X11 milliseconds: only
// a module of the program's own links it (libfernwright-kwin-fake-input.so, built from fakeinput/), loaded
// at the first connect, which only happens on KWin's Wayland session. Without it nothing is posted, as
// where KWin does not offer its fake input, and the activity log says why once.
class KwinFakeInput final : public EvdevOutput {
public:
    // How long a click waits after moving the pointer, beyond KWin's answer: KWin drops a button that
    // follows its move at once, even onto the same spot when another window came under it. Two clicks
    // this far apart still make a double click.
    static constexpr std::chrono::milliseconds moveSettles{200};

    // What the module gives: one connection to KWin, with the fake input bound on it.
    class Connection {
    public:
        virtual ~Connection() = default;
        virtual void key(std::uint16_t code, bool down) = 0;
        virtual void button(std::uint16_t code, bool down) = 0;
        // The pointer's absolute move to that point of KWin's global coordinates.
        virtual void moveTo(double x, double y) = 0;
        // Sends what was asked and waits until KWin has taken it in; false when the connection broke.
        virtual bool roundTrip() = 0;
        // Whether KWin has closed its end, or an error ended it.
        virtual bool broken() const = 0;
    };

    static constexpr const char* moduleFile = "libfernwright-kwin-fake-input.so";
    // The module's one entry, with C linkage so it is found by this name: the fake input on the Wayland
    // display of that name (the session's own when empty), or none, with why set to why it is not offered.
    static constexpr const char* entryName = "fwKwinFakeInput";
    using Entry = Connection*(const char* display, std::string& why);

    // KWin's emulated input on the Wayland display (the session's own when empty); none, after one log line
    // saying why, where KWin does not offer it to this program. Through the module beside the program or in
    // its installed folder, loaded once for the process.
    static std::unique_ptr<KwinFakeInput> connect(EventLog& log, const std::string& display = {});
    // Through the module that module loads (the tests').
    static std::unique_ptr<KwinFakeInput> connect(EventLog& log, const std::string& display,
                                                  LazyModule& module);
    // Through that entry (a test's stand-in for KWin).
    static std::unique_ptr<KwinFakeInput> connect(EventLog& log, const std::string& display, Entry& entry);
    // How long a post or warp waits for KWin to answer an opening under way. KWin reads the whole executable
    // of a program it offers the fake input, twice, before it answers that program at all: a few hundredths
    // of a second for a stripped one, seconds for one with debug information, and a KWin that never answers
    // keeps the opening waiting for good. The main thread posts too, and must not stand still for that; a
    // binding's key is posted from the input tap's callback, which must answer within a quarter of a second
    // or the tap goes off.
    static constexpr std::chrono::milliseconds openingWait{100};

    // Told on the opening's thread when the first opening has ended: whether KWin offers the fake input.
    using Opened = std::function<void(bool offered)>;
    // The same, opened on a thread of its own, so that a start does not wait for KWin. None only without
    // the module; where KWin does not offer the fake input, the log says why once and nothing is posted.
    // Destroying it does not wait for a KWin that has not answered yet: the opening ends on its own and
    // tells no one.
    static std::unique_ptr<KwinFakeInput> connectInBackground(EventLog& log, const std::string& display = {},
                                                              Opened opened = {});
    // Through that entry (a test's stand-in for KWin).
    static std::unique_ptr<KwinFakeInput> connectInBackground(EventLog& log, const std::string& display,
                                                              Entry& entry, Opened opened = {});
    // Whether KWin offers the fake input as far as is known: also while it is being opened.
    bool offered() const { return !refused_; }
    ~KwinFakeInput() override;
    KwinFakeInput(const KwinFakeInput&) = delete;
    KwinFakeInput& operator=(const KwinFakeInput&) = delete;

    // A post or warp that finds KWin's fake input being opened (at the start, or again after KWin started
    // again) waits for it up to openingWait; past that it is refused, and so is every other until KWin has
    // answered, with one log line (none where the log already says KWin refused it), so that what goes out
    // keeps the order in which it was posted and nothing refused goes out later. So is the release of a key
    // or button whose press was refused, or went to a KWin that ended since: a post of which a part is
    // refused sends nothing. Each is back once KWin has taken it in.
    bool post(const std::function<bool(Posting&)>& post) override;
    // Puts the pointer there at once, as nothing follows that KWin must take in first.
    bool warp(Point to);
    // Sends a release of each of these keys that this connection holds no press of (KWin takes the release
    // of a key it never saw pressed, and hands it on as any other), back once KWin has taken them in. False
    // when nothing went out: KWin refused the fake input at the last opening, or that opening has not ended,
    // which this does not wait for.
    bool releaseUnpressed(const std::vector<std::uint16_t>& keys);

private:
    class FakePosting;
    // The fake input on that display through the module's entry, or why it is not offered.
    static tl::expected<std::unique_ptr<Connection>, std::string> open(Entry& entry,
                                                                       const std::string& display);

    // Without a connection, the first post or warp opens one.
    KwinFakeInput(EventLog& log, std::string display, Entry& entry, std::unique_ptr<Connection> connection);
    // An opening, made on a thread of its own that outlives its owner when KWin is slow to answer.
    struct Opening {
        explicit Opening(bool first)
            : first(first) {}
        const bool first; // the start's: its thread says in the log why KWin does not offer the fake input
        std::mutex lock;  // guards the two below; the owner's destruction waits for it
        std::condition_variable ended;
        bool abandoned = false; // the owner is gone: the thread touches nothing of it
        std::optional<tl::expected<std::unique_ptr<Connection>, std::string>> result;
    };

    // Holding lock_: opens the fake input on a thread of its own.
    void startOpening(bool first, Opened opened);
    // Holding lock_: connects when there is no connection yet or KWin ended since the last use; false while
    // no KWin offers it or KWin has not answered in time.
    bool reconnected();
    // Holding lock_: takes what the opening found, once it has ended; false while it has not, after waiting
    // for it as long as a post may.
    bool tookOpening();
    // Holding lock_: the connection an opening found, or says why there is none.
    void took(tl::expected<std::unique_ptr<Connection>, std::string> result, bool toldWhy);
    // Holding lock_: the pointer's absolute move, back once KWin has taken it in.
    bool moveTo(Point to);

    EventLog& log_;
    const std::string display_;
    Entry& entry_;
    std::mutex lock_;                        // guards the seven below
    std::unique_ptr<Connection> connection_; // none while opening and after KWin ended for good
    std::multiset<std::uint16_t> pressed_;   // presses of keys and buttons on this connection not let go
    bool everOpened_ = false;
    bool lostTold_ = false;             // the log said the connection is not there
    std::shared_ptr<Opening> opening_;  // until its result is taken
    bool overdue_ = false;              // a post waited for this opening as long as it may
    bool overdueTold_ = false;          // the log said so for this opening
    std::atomic<bool> refused_ = false; // the last opening found no fake input offered
};

} // namespace fw
