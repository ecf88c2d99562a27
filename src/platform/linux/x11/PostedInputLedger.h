#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace fw {

// The presses and releases the program posted lately, with the mark each carried. Every client's synthetic
// input comes from the same XTest device, so an event from that device is the program's own only when it
// matches one of these; the tap takes the match, so every posted event is recognised once. A lift is a key
// the program let go on the person's own keyboard: its release comes from that keyboard, and is the
// program's own too. Any thread.
class PostedInputLedger {
public:
    enum class Kind : std::uint8_t { key, button, lift };

    void posted(Kind kind, std::uint32_t detail, bool down, std::int64_t marker);
    // The mark of the oldest matching record, which is forgotten; 0 when nothing matches.
    std::int64_t take(Kind kind, std::uint32_t detail, bool down);
    // Whether a matching record waits, which stays.
    bool awaits(Kind kind, std::uint32_t detail, bool down);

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
    std::deque<Record>::iterator find(Kind kind, std::uint32_t detail, bool down);

    std::mutex lock_; // guards records_
    std::deque<Record> records_;
};

} // namespace fw
