#pragma once

#include "platform/linux/x11/KeyHolders.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace fw {

// The presses and releases the program posted lately, with the mark each carried. Every client's synthetic
// input comes from the same XTest device, so an event from that device is the program's own only when it
// matches one of these; the tap takes the match, so every posted event is recognised once. A lift is a key
// the program let go (or pressed again) on the person's own keyboard: that event comes from the person's
// keyboard, and is the program's own too.
//
// The ledger also carries what the tap and the poster must tell each other about the person's keys: the
// key whose swallowed press holds the tap's grab of the keyboard, which the poster lets go before it posts
// (keys posted during the grab would go to the grab, not to the focused window), the key whose press began
// another program's grab, whose release the poster waits for, and the modifiers the poster let go around a
// key it holds down, which it presses again once that key and the modifiers posted with it are up, unless
// the person let go of them meanwhile. The tap presses them again, as it reads the last of those releases:
// by then it has read every release the person made before it, which a poster deciding on its own thread
// may not have seen yet. Any thread.
class PostedInputLedger {
public:
    enum class Kind : std::uint8_t { key, button, lift };

    void posted(Kind kind, std::uint32_t detail, bool down, std::int64_t marker);
    // The mark of the oldest matching record, which is forgotten; 0 when nothing matches.
    std::int64_t take(Kind kind, std::uint32_t detail, bool down);
    // Whether a matching record waits, which stays.
    bool awaits(Kind kind, std::uint32_t detail, bool down);

    struct GrabbingKey {
        xcb_keycode_t keycode = 0;
        KeyDevice device; // the keyboard that pressed it
    };
    // The tap: the press of this key holds its grab now; none once the grab ended.
    void setGrabbingKey(std::optional<GrabbingKey> key);
    // The poster: the key holding the tap's grab, which it is about to let go; forgotten.
    std::optional<GrabbingKey> takeGrabbingKey();

    // The tap (a reader): the person pressed this key in a chord another program grabs, which the tap only
    // sees. That program's grab holds the keyboard until the key is up, and keys posted meanwhile would go to
    // it.
    void othersGrabBegan(std::uint32_t keycode, int reader);
    // The tap: a key went up in the server.
    void keyUp(std::uint32_t keycode);
    // The poster: waits until no key holds another program's grab, at most `limit`; false when one still
    // does, which is then forgotten, so that the posts after it go on at once.
    bool waitOutOthersGrab(std::chrono::milliseconds limit);

    // The poster: it let go of a key the person holds, to press it again later.
    void setAside(std::uint32_t keycode);
    // The poster: whether the person still holds a key it set aside, which it then presses again.
    bool takeAside(std::uint32_t keycode);
    // Keys set aside around a posted key, waiting for that key's release, with the mark of their press again.
    struct Waiting {
        std::vector<HeldKey> keys;
        std::int64_t marker = 0;
    };
    // The poster: a tap reads the release of this key, which it is about to post, and presses `waiting`
    // again then. Only with a tap reading, else the poster presses them again itself.
    void pressAgainAfter(std::uint32_t keycode, Waiting waiting);
    // The tap, reading the release of a posted key: the keys waiting for it that the person still holds,
    // which stay waiting.
    std::vector<std::uint32_t> heldWaitingFor(std::uint32_t keycode);
    // The tap, reading the release of a posted key: the keys waiting for it that the person still holds,
    // which it presses again now (each taken back as by takeAside).
    Waiting takeWaitingFor(std::uint32_t keycode);
    // The poster, about to post again: every waiting key the person still holds, which stays set aside.
    std::vector<HeldKey> takeWaiting();
    // Held by the tap while it takes and presses waiting keys, and by the poster while it takes them and
    // reads which keys are down: the poster sees a waiting key either pressed in the server or still waiting.
    [[nodiscard]] std::unique_lock<std::mutex> holdPressingAgain();
    // The taps reading the server's key events, each by the number addReader gives it. A reader that goes
    // takes the marks of other programs' grabs it made along: no one reads those keys' release for it.
    int addReader();
    void removeReader(int reader);
    bool hasReader();

    // The tap: the person let go of a key themselves.
    void letGo(std::uint32_t keycode);
    // The tap: the program pressed a key; true when it was one set aside that the person let go of before
    // the press reached the server, which the key then holds for nobody.
    bool pressedAgain(std::uint32_t keycode);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        Kind kind;
        std::uint32_t detail;
        bool down;
        std::int64_t marker;
        Clock::time_point at;
    };
    // Records older than this never come back: the server lost or another grab took the event.
    static constexpr auto lifetime = std::chrono::seconds(2);
    static constexpr std::size_t capacity = 256;

    void forgetStale(Clock::time_point now);
    // Forgets the marks of other programs' grabs that `which` picks, and wakes a poster waiting for the
    // last of them. Under lock_.
    template <typename Which> void forgetOthersGrabs(Which which);
    std::deque<Record>::iterator find(Kind kind, std::uint32_t detail, bool down);

    std::mutex lock_; // guards everything below
    std::deque<Record> records_;
    std::optional<GrabbingKey> grabbing_;
    // The keys down whose presses began other programs' grabs, each with the reader that saw the press.
    std::set<std::pair<std::uint32_t, int>> othersGrabs_;
    std::condition_variable othersGrabEnded_;
    std::set<std::uint32_t> aside_;            // let go, the person still holding them
    std::set<std::uint32_t> restoring_;        // taken back from aside_, their press not seen yet
    std::set<std::uint32_t> lapsed_;           // of restoring_, let go of by the person meanwhile
    std::map<std::uint32_t, Waiting> waiting_; // by the posted key whose release they wait for
    int readers_ = 0;
    int lastReader_ = 0;
    std::mutex pressingAgain_;
};

} // namespace fw
