/*
 * Tests FiredHUD, the overlay that shows a message card after an action fires. show() may be
 * called from any thread and only queues work. When the main queue runs, the texts are filled in
 * and trimmed, the presenter's fitted size places the card on the screen under the pointer, and a
 * timer fades the card out for 0.25 s before dismissing it. Rig serves every test with two
 * screens, one manual loop for both the queue and the timers, and FakeHUDPresenter, which records
 * each call with its time.
 */
#include "actions/FiredHUD.h"

#include "FakeHUDPresenter.h"
#include "base/ManualTimerLoop.h"
#include "platform/fake/FakeDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

namespace fw {
namespace {

using ::testing::ElementsAre;

// The texts that stand in for {{trigger}} and {{action}} in the templates.
constexpr auto trigger = "⌘⇧K";
constexpr auto action = "Maximize window";

// Every other HUDConfig field keeps its default.
HUDConfig message(std::optional<std::string> title, std::optional<std::string> subtitle = std::nullopt) {
    HUDConfig config;
    config.title = std::move(title);
    config.subtitle = std::move(subtitle);
    return config;
}

// An overlay on two screens: the primary 1440 × 900 with a menu bar and a dock below, and a 1920 × 1080
// screen to its right, lower down, with a menu bar and a dock on its right. The pointer rests on the
// primary. One manual loop serves as the main queue and the timers.
struct Rig {
    Rig() {
        primary = desktop.addDisplay({.bounds = {0, 0, 1440, 900}, .usableArea = Rect{0, 25, 1440, 800}});
        // The secondary's usable area starts 30 points down and stops 60 points short on the
        // right.
        secondary = desktop.addDisplay(
            {.bounds = {1440, 100, 1920, 1080}, .usableArea = Rect{1440, 130, 1860, 1050}});
        desktop.pointer().place({700, 400});
    }

    // Shows config now and runs the main queue.
    void showNow(const HUDConfig& config) {
        // show() only queues, so runPending is what reaches the presenter.
        hud->show(config, trigger, action);
        loop.runPending();
    }
    // Where a message at position shows with the pointer there.
    std::optional<Rect> frameShownAt(Point pointer, HUDPosition position) {
        desktop.pointer().place(pointer);
        HUDConfig config = message("T");
        config.position = position;
        showNow(config);
        return presenter.shownFrame;
    }

    ManualClock clock;
    ManualTimerLoop loop{clock};
    FakeDesktop desktop;
    DisplayId primary = 0;
    DisplayId secondary = 0;
    FakeHUDPresenter presenter{clock};
    // Kept in an optional so that a test can destroy the overlay while work is still queued.
    std::optional<FiredHUD> hud{std::in_place, loop, loop, desktop.displays(), desktop.pointer(), presenter};
};

class FiredHUDTest : public ::testing::Test, protected Rig {};

TEST_F(FiredHUDTest, TextsNameTheTriggerAndTheActionAndAreTrimmed) {
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
        std::string shownTitle;
        std::string shownSubtitle;
    };
    // Only exact, lower-case double-brace placeholders are replaced, and each occurrence is
    // replaced. A title of spaces only becomes empty but does not stop the subtitle from showing.
    // Trimming removes a non-breaking space, U+2028 and a tab from the ends and keeps the inner
    // newline.
    const Case cases[] = {
        {"{{trigger}} fired {{action}}, {{trigger}} again", std::nullopt,
         "⌘⇧K fired Maximize window, ⌘⇧K again", ""},
        {"{{Trigger}} {action} {{ action }}", "{{action}}", "{{Trigger}} {action} {{ action }}",
         "Maximize window"},
        {"  ", "x", "", "x"},
        {"\u00a0 Line one\nline two\u2028\t", " {{trigger}} ", "Line one\nline two", "⌘⇧K"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownTitle);
        // Resetting first makes a case that shows nothing fail the assert instead of reusing the
        // previous card.
        presenter.shown.reset();
        showNow(message(c.title, c.subtitle));
        ASSERT_TRUE(presenter.shown);
        EXPECT_EQ(presenter.shown->title, c.shownTitle);
        EXPECT_EQ(presenter.shown->subtitle, c.shownSubtitle);
    }
}

TEST_F(FiredHUDTest, NothingIsQueuedWithoutAMessageToShow) {
    HUDConfig disabled = message("Shown?");
    disabled.enabled = false;
    // None of these has anything to show: no config, a disabled one, no title, or texts that trim
    // to empty, including U+3000 and CR LF.
    const std::optional<HUDConfig> nothing[] = {
        std::nullopt, disabled, message(std::nullopt), message(" \n", "\u3000\r\n"), message("", ""),
    };
    for (const auto& config : nothing) {
        hud->show(config, trigger, action);
        EXPECT_EQ(loop.pending(), 0u);
    }
    HUDConfig enabled = message("Shown");
    enabled.enabled = true;
    showNow(enabled);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present Shown|"));
}

TEST_F(FiredHUDTest, TheCardSitsAtItsPositionOnTheScreenUnderThePointer) {
    struct Case {
        Point pointer;
        HUDPosition position;
        Rect frame; // global coordinates, card 200 × 60
    };
    // Columns keep 24 points inside the usable area; the top and bottom rows too, while the middle row
    // centres on the whole screen.
    const Case cases[] = {
        {{700, 400}, HUDPosition::topLeft, {24, 49, 200, 60}},
        {{700, 400}, HUDPosition::top, {620, 49, 200, 60}},
        {{700, 400}, HUDPosition::topRight, {1216, 49, 200, 60}},
        {{700, 400}, HUDPosition::left, {24, 420, 200, 60}},
        {{700, 400}, HUDPosition::center, {620, 420, 200, 60}},
        {{700, 400}, HUDPosition::right, {1216, 420, 200, 60}},
        {{700, 400}, HUDPosition::bottomLeft, {24, 741, 200, 60}},
        {{700, 400}, HUDPosition::bottom, {620, 741, 200, 60}},
        {{700, 400}, HUDPosition::bottomRight, {1216, 741, 200, 60}},
        {{2000, 500}, HUDPosition::topLeft, {1464, 154, 200, 60}},
        {{2000, 500}, HUDPosition::top, {2270, 154, 200, 60}},
        {{2000, 500}, HUDPosition::topRight, {3076, 154, 200, 60}},
        {{2000, 500}, HUDPosition::left, {1464, 610, 200, 60}},
        {{2000, 500}, HUDPosition::center, {2270, 610, 200, 60}},
        {{2000, 500}, HUDPosition::right, {3076, 610, 200, 60}},
        {{2000, 500}, HUDPosition::bottomLeft, {1464, 1096, 200, 60}},
        {{2000, 500}, HUDPosition::bottom, {2270, 1096, 200, 60}},
        {{2000, 500}, HUDPosition::bottomRight, {3076, 1096, 200, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << toString(c.position) << " at " << c.pointer.x);
        EXPECT_EQ(frameShownAt(c.pointer, c.position), c.frame);
    }
}

TEST_F(FiredHUDTest, ThePositionDefaultsToTheCentreAndTheSizeComesFromTheWindow) {
    presenter.cardSize = {480, 133};
    showNow(message("T"));
    // The default centre position on the primary gives (1440 − 480) / 2 = 480 and (900 − 133) / 2
    // = 383.5.
    EXPECT_EQ(presenter.shownFrame, (Rect{480, 383.5, 480, 133}));
}

TEST_F(FiredHUDTest, APointerOffEveryScreenShowsTheMessageOnThePrimary) {
    // (−500, −500) lies on no screen, so the card is centred on the primary at (620, 420).
    desktop.pointer().place({-500, -500});
    showNow(message("T"));
    EXPECT_EQ(presenter.shownFrame, (Rect{620, 420, 200, 60}));
}

TEST_F(FiredHUDTest, WithoutScreensTheCardSitsAtTheOrigin) {
    // With no screen listed and no main screen from the presenter, the card is placed at the
    // origin.
    desktop.displays().remove(primary);
    desktop.displays().remove(secondary);
    showNow(message("T"));
    EXPECT_EQ(presenter.shownFrame, (Rect{0, 0, 200, 60}));
}

// A Wayland desktop the program has no channel to lists no screens, but the window system its windows go
// through knows its main screen (global coordinates).
TEST_F(FiredHUDTest, WithoutListedScreensTheCardSitsOnTheWindowSystemsMainScreen) {
    desktop.displays().remove(primary);
    desktop.displays().remove(secondary);
    struct Case {
        Rect mainScreen;
        HUDPosition position;
        Rect frame; // card 200 × 60
    };
    // The main screen serves as the usable area. For {100, 50, 1000, 700}, centre gives 100 + 400
    // = 500 and 50 + 320 = 370, and bottomRight gives 100 + 1000 − 24 − 200 = 876.
    const Case cases[] = {
        {{0, 0, 1280, 800}, HUDPosition::center, {540, 370, 200, 60}},
        {{0, 0, 1280, 800}, HUDPosition::topLeft, {24, 24, 200, 60}},
        {{0, 0, 1280, 800}, HUDPosition::bottomRight, {1056, 716, 200, 60}},
        {{100, 50, 1000, 700}, HUDPosition::center, {500, 370, 200, 60}},
        {{100, 50, 1000, 700}, HUDPosition::topLeft, {124, 74, 200, 60}},
        {{100, 50, 1000, 700}, HUDPosition::bottomRight, {876, 666, 200, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << toString(c.position) << " on a screen at " << c.mainScreen.minX());
        presenter.ownScreen = c.mainScreen;
        HUDConfig config = message("T");
        config.position = c.position;
        showNow(config);
        EXPECT_EQ(presenter.shownFrame, c.frame);
    }
}

// On a high-resolution screen the displays are measured in the window system's pixels: the card, laid out
// in points, and its margin grow by that screen's ratio, and only on that screen.
TEST_F(FiredHUDTest, OnAScreenWithSeveralPixelsToThePointTheCardAndItsMarginGrowByTheRatio) {
    presenter.scaledScreen = Rect{1440, 100, 1920, 1080};
    presenter.scale = 2;
    struct Case {
        Point pointer;
        HUDPosition position;
        Rect frame;
    };
    // At ratio 2 the card is 400 × 120 and the margin is 48. So topLeft is 1440 + 48, 130 + 48,
    // and bottomRight is 1440 + 1860 − 48 − 400 = 2852.
    const Case cases[] = {
        {{2000, 500}, HUDPosition::topLeft, {1488, 178, 400, 120}},
        {{2000, 500}, HUDPosition::center, {2170, 580, 400, 120}},
        {{2000, 500}, HUDPosition::bottomRight, {2852, 1012, 400, 120}},
        {{700, 400}, HUDPosition::center, {620, 420, 200, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << toString(c.position) << " at " << c.pointer.x);
        EXPECT_EQ(frameShownAt(c.pointer, c.position), c.frame);
    }
    desktop.displays().remove(primary);
    desktop.displays().remove(secondary);
    // Setting both to the same rectangle makes the lone main screen the scaled one: (2560 − 400) /
    // 2 = 1080 and (1440 − 120) / 2 = 660.
    presenter.ownScreen = presenter.scaledScreen = Rect{0, 0, 2560, 1440};
    showNow(message("T"));
    EXPECT_EQ(presenter.shownFrame, (Rect{1080, 660, 400, 120}));
}

// The default stay is 1.5 s and the fade is 0.25 s, so the dismissal comes at 1.75; showing()
// stays true until then.
TEST_F(FiredHUDTest, TheCardStaysItsDurationThenFadesAndGoes) {
    showNow(message("T"));
    loop.advanceTo(1.499);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present T|"));
    EXPECT_TRUE(hud->showing());
    loop.advanceTo(10);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present T|", "1.5 fadeOut 0.25", "1.75 dismiss"));
    EXPECT_FALSE(hud->showing());
}

TEST_F(FiredHUDTest, ANewerMessageReplacesTheCardAndCancelsItsFade) {
    showNow(message("First"));
    loop.advanceTo(0.5);
    // The new card dismisses the old one at once. Its own 1.5 s starts at 0.5, so it fades at 2,
    // and generation() counts both shows.
    showNow(message("Second"));
    loop.advanceTo(10);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present First|", "0.5 dismiss", "0.5 present Second|",
                                             "2 fadeOut 0.25", "2.25 dismiss"));
    EXPECT_EQ(hud->generation(), 2);
}

TEST_F(FiredHUDTest, AMessageDuringAFadeCancelsTheRemovalOfTheFadingCard) {
    showNow(message("First"));
    loop.advanceTo(1.625);
    // 1.625 falls inside the first card's fade. The dismissal that card had pending for 1.75 never
    // fires, and the second card fades at 1.625 + 1.5.
    showNow(message("Second"));
    loop.advanceTo(10);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present First|", "1.5 fadeOut 0.25", "1.625 dismiss",
                                             "1.625 present Second|", "3.125 fadeOut 0.25", "3.375 dismiss"));
}

TEST(FiredHUD, TheStayOnScreenIsClamped) {
    struct Case {
        std::optional<double> duration;
        const char* fade;
    };
    // A missing or NaN duration falls back to 1.5 s. Values below 0 become 0, and values above
    // 3600, infinity included, become 3600.
    const Case cases[] = {
        {std::nullopt, "1.5 fadeOut 0.25"},
        {3, "3 fadeOut 0.25"},
        {0, "0 fadeOut 0.25"},
        {-2, "0 fadeOut 0.25"},
        {1e12, "3600 fadeOut 0.25"},
        {std::numeric_limits<double>::infinity(), "3600 fadeOut 0.25"},
        {std::numeric_limits<double>::quiet_NaN(), "1.5 fadeOut 0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fade);
        // A fresh Rig for each case starts the clock at 0, so each fade time equals its clamped
        // duration.
        Rig rig;
        HUDConfig config = message("T");
        config.duration = c.duration;
        rig.showNow(config);
        rig.loop.advanceTo(5000);
        EXPECT_THAT(rig.presenter.calls, ElementsAre("0 present T|", c.fade, ::testing::EndsWith("dismiss")));
    }
}

TEST_F(FiredHUDTest, WorkLeftOnTheQueuesDoesNothingOnceTheOverlayIsGone) {
    showNow(message("Shown"));
    hud->show(message("Queued"), trigger, action);
    // Neither the queued show nor the first card's fade timer reaches the presenter after the
    // overlay is destroyed.
    hud.reset();
    loop.advanceTo(10);
    EXPECT_THAT(presenter.calls, ElementsAre("0 present Shown|"));
}

TEST_F(FiredHUDTest, ShowMayBeCalledFromAnyThread) {
    // Only the queueing happens on the other thread; the card is presented when the main queue
    // runs on this one.
    std::thread engine([this] { hud->show(message("{{trigger}}"), trigger, action); });
    engine.join();
    loop.runPending();
    EXPECT_THAT(presenter.calls, ElementsAre("0 present ⌘⇧K|"));
}

TEST(FiredHUD, TheSharedOverlayIsTheOnePublished) {
    Rig rig;
    FiredHUD::setShared(&*rig.hud);
    EXPECT_EQ(FiredHUD::shared(), &*rig.hud);
    // The published pointer is cleared before the rig and its overlay are destroyed.
    FiredHUD::setShared(nullptr);
    EXPECT_EQ(FiredHUD::shared(), nullptr);
}

} // namespace
} // namespace fw
