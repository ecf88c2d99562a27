/*
 * Tests RemoteDesktopOutput by driving an EvdevEventPoster into it, with sessions that write into
 * one shared journal instead of reaching GNOME. The fixture's open callback first runs the
 * one-shot whileOpening hook, so a test can post while a session opens. It then either fails with
 * cannotOpen or builds a RecordingSession. The warp callback writes to the same journal and can be
 * refused. Time moves only through ManualTimerLoop: runPending opens a session and sends the posts
 * kept for it, and advanceBy reaches the idle close. taken() empties the journal, so each
 * expectation sees only what happened since the previous one.
 */
#include "platform/linux/wayland/gnome/RemoteDesktopOutput.h"

#include "base/ManualTimerLoop.h"
#include "platform/linux/evdev/EvdevEventPoster.h"
#include "support/KeyCodes.h"
#include "support/LogMessages.h"
#include "support/PostedKeys.h"
#include "support/PosterKeys.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>

namespace fw {
namespace {

using Lines = std::vector<std::string>;

// Modifier flags for posted keys; the expectations show shift arriving as KEY_LEFTSHIFT and
// command as KEY_LEFTMETA around the key they modify.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t command = 0x100000;

// A session that writes down what it is sent and when it closes, in one journal for all sessions.
class RecordingSession final : public RemoteDesktopSession {
public:
    // The constructor writes "open" and the destructor writes "close", so the journal brackets
    // each session's life. refuse is held by reference, so a test can flip it while a session is
    // live.
    RecordingSession(Lines& journal, const bool& refuse)
        : journal_(journal)
        , refuse_(refuse) {
        journal_.push_back("open");
    }
    ~RecordingSession() override { journal_.push_back("close"); }

    bool key(std::uint16_t code, bool down) override { return note(EV_KEY, code, down); }
    bool button(std::uint16_t code, bool down) override { return note(EV_KEY, code, down); }

private:
    // A refused note records nothing and returns false, which the output treats as a session that
    // is gone. Otherwise it records libevdev's name for the code: EV_KEY with KEY_A and down true
    // gives "KEY_A 1". Buttons also use EV_KEY, so BTN_LEFT gives "BTN_LEFT 1".
    bool note(unsigned type, std::uint16_t code, bool down) {
        if (refuse_) {
            return false;
        }
        journal_.push_back(fmt::format("{} {}", libevdev_event_code_get_name(type, code), int{down}));
        return true;
    }

    Lines& journal_;
    const bool& refuse_;
};

class RemoteDesktopOutputTest : public ::testing::Test {
protected:
    bool key(std::int64_t code, bool down, std::uint64_t flags = 0) {
        return postKey(poster, code, down, flags);
    }
    bool typed(std::int64_t code, std::uint64_t flags = 0) { return postTyped(poster, code, flags); }
    bool click(Point at) {
        return poster.post({MouseButtonEvent{.button = 0, .down = true, .location = at}}) &&
               poster.post({MouseButtonEvent{.button = 0, .down = false, .location = at}});
    }
    // Swaps in an empty journal and returns what was recorded, so the next check starts clean.
    Lines taken() { return std::exchange(journal, {}); }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    ManualClock clock;
    ManualTimerLoop timers{clock};
    Lines journal;
    bool refuse = false;
    std::optional<std::string> cannotOpen;
    bool warpRefused = false;
    std::function<void()> whileOpening; // what happens while the next session opens

    // An output over recording sessions; a click is placed through `warp` where it is set.
    RemoteDesktopOutput::Parts parts(RemoteDesktopOutput::Warp warp) {
        return {.log = log,
                .open = [this]() -> tl::expected<std::unique_ptr<RemoteDesktopSession>, std::string> {
                    if (whileOpening) {
                        // The hook is cleared before it is called, so it runs for this one opening
                        // only.
                        std::exchange(whileOpening, {})();
                    }
                    if (cannotOpen) {
                        return tl::unexpected(*cannotOpen);
                    }
                    return std::make_unique<RecordingSession>(journal, refuse);
                },
                .timers = timers,
                .warp = std::move(warp)};
    }
    const testing::PosterKeys keys{{{'a', KEY_A}}};
    EvdevEventPoster::Parts posterParts(EvdevOutput& output) {
        return {.log = log,
                .output = output,
                .keyOfKeysym = keys.ofKeysym(),
                .keyOfKeyCode = keys.ofKeyCode(),
                .heldElsewhere = {}};
    }

    // Each placement is journaled as "warp x y" before the button it places, and fails whenever
    // warpRefused is set.
    RemoteDesktopOutput output{parts([this](Point to) {
        journal.push_back(fmt::format("warp {} {}", to.x, to.y));
        return !warpRefused;
    })};
    EvdevEventPoster poster{posterParts(output)};
};

TEST_F(RemoteDesktopOutputTest, ASessionOpensForPostingAndClosesOnceIdle) {
    ASSERT_TRUE(typed(keyA, command | shift));
    EXPECT_EQ(taken(), Lines{}) << "the session opens on the timer loop";
    timers.runPending();
    // The chord's modifiers go down in order before A and come up in reverse after it.
    EXPECT_EQ(taken(), (Lines{"open", "KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_A 0",
                              "KEY_LEFTSHIFT 0", "KEY_LEFTMETA 0"}));
    // Each post keeps the session a while longer.
    timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds - 0.5);
    // This key comes half a second before the session would close, and it restarts the idle span.
    ASSERT_TRUE(typed(keyA));
    timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds - 0.001);
    EXPECT_EQ(taken(), (Lines{"KEY_A 1", "KEY_A 0"}));
    // Only now has a full span passed since the last post, so the session closes.
    timers.advanceBy(0.001);
    EXPECT_EQ(taken(), (Lines{"close"}));
    ASSERT_TRUE(typed(keyA));
    timers.runPending();
    EXPECT_EQ(taken(), (Lines{"open", "KEY_A 1", "KEY_A 0"}));
}

// Opening a session outlasts the time an input tap waits for its answer, and a binding that presses a key
// posts from the tap's answer: the post is kept, and what is posted while the session opens goes after it.
TEST_F(RemoteDesktopOutputTest, APostThatFindsNoSessionIsKeptUntilItOpensAndOthersQueueBehindIt) {
    whileOpening = [this] {
        EXPECT_TRUE(key(keyA, true, shift));
        EXPECT_TRUE(click({10, 20}));
    };
    ASSERT_TRUE(key(keyCommand, true, command));
    EXPECT_EQ(taken(), Lines{});
    timers.runPending();
    // Shift goes up right after A goes down, while A and Command stay held. The click that was
    // queued behind the key then follows, placed first.
    EXPECT_EQ(taken(), (Lines{"open", "KEY_LEFTMETA 1", "KEY_LEFTSHIFT 1", "KEY_A 1", "KEY_LEFTSHIFT 0",
                              "warp 10 20", "BTN_LEFT 1", "BTN_LEFT 0"}));
    // Open now, it posts at once.
    ASSERT_TRUE(key(keyA, false));
    EXPECT_EQ(taken(), (Lines{"KEY_A 0"}));
}

TEST_F(RemoteDesktopOutputTest, WhatWaitedForASessionThatRefusesItIsSaidNotToHaveGoneOut) {
    whileOpening = [this] { EXPECT_TRUE(key(keyA, true)); };
    ASSERT_TRUE(key(keyCommand, true, command));
    refuse = true;
    timers.runPending();
    // The refused session is closed, and everything that waited for it is dropped with one log
    // message.
    EXPECT_EQ(taken(), (Lines{"open", "close"}));
    EXPECT_EQ(
        logMessages(log),
        (Lines{"Posting keys and clicks through GNOME's remote desktop: the new session refused what waited "
               "for it to open, and the rest of it was not posted"}));
    refuse = false;
    ASSERT_TRUE(key(keyA, true));
    timers.runPending();
    EXPECT_EQ(taken(), (Lines{"open", "KEY_A 1"}));
}

TEST_F(RemoteDesktopOutputTest, AKeyPostedDownKeepsItsSessionOpenUntilPostedUp) {
    // As for the app switcher: Command held while a key is typed now and then.
    ASSERT_TRUE(key(keyCommand, true, command));
    ASSERT_TRUE(typed(keyA, command));
    timers.runPending();
    // Four spans pass without a close, because Command is still posted down. After its release,
    // one more span closes the session.
    timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds * 4);
    ASSERT_TRUE(key(keyCommand, false));
    EXPECT_EQ(taken(), (Lines{"open", "KEY_LEFTMETA 1", "KEY_A 1", "KEY_A 0", "KEY_LEFTMETA 0"}));
    timers.advanceBy(RemoteDesktopOutput::kKeptOpenSeconds);
    EXPECT_EQ(taken(), (Lines{"close"}));
}

TEST_F(RemoteDesktopOutputTest, AClickGoesWhereThePointerIsPutFirst) {
    ASSERT_TRUE(click({640, 400}));
    timers.runPending();
    EXPECT_EQ(taken(), (Lines{"open", "warp 640 400", "BTN_LEFT 1", "BTN_LEFT 0"}));
    warpRefused = true;
    // With the warp refused, the post fails and no button follows. No "open" appears because the
    // session is still open.
    EXPECT_FALSE(poster.post({MouseButtonEvent{.button = 0, .down = true, .location = {1, 2}}}));
    EXPECT_EQ(taken(), (Lines{"warp 1 2"}));
    // Without a way to place it, the click goes where the pointer is.
    RemoteDesktopOutput unplacing{parts({})};
    EvdevEventPoster unplaced{posterParts(unplacing)};
    ASSERT_TRUE(unplaced.post({MouseButtonEvent{.button = 1, .down = true, .location = {640, 400}}}));
    timers.runPending();
    EXPECT_EQ(taken(), (Lines{"open", "BTN_RIGHT 1"}));
}

TEST_F(RemoteDesktopOutputTest, ASessionThatCannotBeOpenedOrIsGoneIsSaidOnceAndTriedAgain) {
    cannotOpen = "The name org.gnome.Mutter.RemoteDesktop was not provided by any .service files";
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Both posts are accepted and kept, yet the failure is logged only once, as the single
        // expected message shows.
        EXPECT_TRUE(typed(keyA)) << "taken, to go out once a session opens";
        timers.runPending();
    }
    EXPECT_EQ(taken(), Lines{}) << "what was kept for a session that never opened is dropped";
    cannotOpen.reset();
    ASSERT_TRUE(typed(keyA));
    timers.runPending();
    // Mutter ended the session: the post fails, the next one opens a new session.
    refuse = true;
    // A refusing session makes the post fail at once. The next post closes that session and opens
    // a new one, shown as "close", "open".
    EXPECT_FALSE(typed(keyA));
    refuse = false;
    ASSERT_TRUE(typed(keyA));
    timers.runPending();
    EXPECT_EQ(taken(), (Lines{"open", "KEY_A 1", "KEY_A 0", "close", "open", "KEY_A 1", "KEY_A 0"}));
    EXPECT_EQ(logMessages(log),
              (Lines{"Posting keys and clicks through GNOME's remote desktop failed (The name "
                     "org.gnome.Mutter.RemoteDesktop was not provided by any .service files); nothing is "
                     "posted until it answers"}));
}

} // namespace
} // namespace fw
