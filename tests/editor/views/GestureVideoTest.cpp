/*
 * Checks how gesture clips are found, laid out and played in the editor: GestureVideo::inFolder
 * finds a clip file, and GestureVideoSlot shows either a VideoPlaceholder or a GestureVideoView
 * whose player lives only while the slot is shown. SlotHost puts one slot in a window of its own
 * at a fixed width. Clips has ffmpeg make two tiny one-colour clips once per run, and the playback
 * fixtures skip when it cannot. shows() judges what a view draws by grabbing it and counting
 * pixels near a colour in its middle, so the tests check real decoded frames and not just player
 * state.
 */
#include "editor/views/GestureVideo.h"

#include "ClipPixels.h"
#include "DetailCardsRig.h"
#include "FakeFieldServices.h"
#include "editor/views/DetailCards.h"
#include "editor/views/FieldControl.h"
#include "editor/views/GestureVideoSlot.h"
#include "editor/views/GestureVideoView.h"
#include "editor/views/VideoPlaceholder.h"
#include "support/LogMessages.h"
#include "support/PictureChecks.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace ProfileJson;

// Decoding starts slowly when the media framework first scans its plugins, and under a loaded machine.
constexpr int deadline = 20000;

// Whether nearly all of the view's middle is drawn in that colour.
bool shows(GestureVideoView& view, const QColor& colour) {
    // Grabbing renders the widget as it is drawn now; converting to RGB32 gives one pixel format
    // to read from.
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // This is the central half on each axis, a quarter of the area, so the rounded corners and the
    // hairline at the edges never count. For a 160×109 view it is the rectangle at (40, 27), 80 by
    // 54.
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    // Over nine tenths of the middle must lie within 60 of the colour; for 80×54 that means more
    // than 3888 pixels.
    return countPixels(image, middle, [&](const QColor& c) { return near(c, colour, 60); }) >
           middle.width() * middle.height() * 9 / 10;
}

// A slot laid out at a fixed width, as the trigger card lays it out, in a window of its own.
struct SlotHost {
    // The window is held by value, and box and slot are its Qt children, so both are deleted with
    // it.
    QWidget window;
    QWidget* box;
    GestureVideoSlot* slot;

    // An empty videoName or a lookup that finds nothing leaves the slot on its placeholder.
    SlotHost(int width, const std::optional<std::string>& videoName, GestureVideoLookup lookup) {
        Theme::applySheetLook(window);
        box = new QWidget(&window);
        // The tests measure the placeholder and the video against this fixed width.
        box->setFixedWidth(width);
        auto* row = new QHBoxLayout(box);
        // With no margins the slot gets the box's whole width, so a 160 box gives a 160-wide view.
        row->setContentsMargins(0, 0, 0, 0);
        slot = new GestureVideoSlot(QStringLiteral("Swipe"), videoName, std::move(lookup), builtClipPlayer(),
                                    box);
        row->addWidget(slot);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(box);
        // The stretch takes the spare height, so the box keeps its own height at the top of the
        // window.
        column->addStretch(1);
        window.resize(width + 40, 300);
    }
    // This is null while the slot shows the placeholder, or while its view has no player, as
    // happens when hidden or without the player module.
    QMediaPlayer* player() const {
        return slot->video() != nullptr ? qobject_cast<QMediaPlayer*>(slot->video()->player()) : nullptr;
    }
    // Playback starts asynchronously, so the tests poll this with qWaitFor instead of checking
    // once.
    bool playing() const {
        return player() != nullptr && player()->playbackState() == QMediaPlayer::PlayingState;
    }
};

TEST(GestureVideo, FindsOnlyAClipThatIsThere) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening for writing creates an empty file, and the temporary QFile closes it. The lookup
    // only needs a regular file, not a valid video.
    QFile(folder.filePath(QStringLiteral("3finger_swipe_up.mp4"))).open(QIODevice::WriteOnly);
    // This is a directory whose name looks like a clip's file name.
    QDir(folder.path()).mkdir(QStringLiteral("4finger_swipe_up.mp4"));
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"3finger_swipe_up", true},
                 {"3finger_swipe_down", false},
                 {"4finger_swipe_up", false}, // a folder of that name is no clip
                 {"", false}};
    for (const auto& c : cases) {
        const auto file = GestureVideo::inFolder(folder.path(), QString::fromLatin1(c.name));
        EXPECT_EQ(file.has_value(), c.found) << c.name;
        if (file) {
            // A found clip's path is the folder plus the name plus ".mp4".
            EXPECT_EQ(*file, folder.filePath(QStringLiteral("3finger_swipe_up.mp4")));
        }
    }
}

// Without a clip the slot shows the placeholder, whole and centred in every width the trigger card gives it.
TEST(GestureVideoSlot, ShowsThePlaceholderWholeInEverySlotWidth) {
    // The folder stays empty, so both no name and a name without a file must lead to the
    // placeholder.
    QTemporaryDir empty;
    const GestureVideoLookup lookup = [&empty](const QString& name) {
        return GestureVideo::inFolder(empty.path(), name);
    };
    for (const auto& videoName :
         {std::optional<std::string>(), std::optional<std::string>("3finger_swipe_up")}) {
        // The last width is exactly the placeholder's own, which is the tightest fit.
        for (const int width : {340, 260, VideoPlaceholder::boxWidth}) {
            SlotHost host(width, videoName, lookup);
            host.window.show();
            // This runs the posted layout requests so that geometry has settled before it is
            // measured.
            QCoreApplication::sendPostedEvents();
            ASSERT_EQ(host.slot->video(), nullptr);
            VideoPlaceholder* box = host.slot->placeholder();
            ASSERT_NE(box, nullptr);
            // The placeholder's rectangle is mapped into box coordinates, so it can be checked for
            // containment and centring.
            const QRect shown(box->mapTo(host.box, QPoint()), box->size());
            EXPECT_TRUE(host.box->rect().contains(shown)) << width;
            EXPECT_EQ(shown.width(), VideoPlaceholder::boxWidth) << width;
            EXPECT_EQ(shown.height(), VideoPlaceholder::boxHeight) << width;
            EXPECT_EQ(shown.center().x(), host.box->rect().center().x()) << width;

            const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
            image.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/video-placeholder-%1.png").arg(width));
            // A dashed outline pixel counts only if it is at least 20 lightness below the canvas.
            const auto dark = [](const QColor& c) {
                return c.lightness() < Theme::canvas().lightness() - 20;
            };
            // The dashed outline on both sides and the title and caption inside.
            EXPECT_GT(countPixels(image, QRect(0, 10, 2, image.height() - 20), dark), 20) << width;
            EXPECT_GT(countPixels(image, QRect(image.width() - 2, 10, 2, image.height() - 20), dark), 20)
                << width;
            // This looser test, lightness below 170, picks up the text in a band starting halfway
            // down and a third of the height tall.
            EXPECT_GT(countPixels(image,
                                  QRect(10, image.height() / 2, image.width() - 20, image.height() / 3),
                                  [](const QColor& c) { return c.lightness() < 170; }),
                      40)
                << width;
        }
    }
}

// Without its player module no clip plays: the view keeps its empty frame, as for a clip that cannot play,
// and the log says once why.
TEST(GestureVideoSlot, WithoutThePlayerModuleTheClipAreaStaysEmptyAndTheLogSaysWhyOnce) {
    QTemporaryDir folder;
    // This empty red.mp4 lets the lookup succeed, so the slot builds a view rather than the
    // placeholder.
    QFile(folder.filePath(QStringLiteral("red.mp4"))).open(QIODevice::WriteOnly);
    EventLog log(
        std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
    // The folder holds no player module, so the start this returns makes no player, and the log
    // message names this folder.
    const ClipPlayerStart missing = ClipPlayer::inFolder(folder.path(), log);
    const GestureVideoLookup lookup = [&folder](const QString& name) {
        return GestureVideo::inFolder(folder.path(), name);
    };
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* slot = new GestureVideoSlot(QStringLiteral("Swipe"), "red", lookup, missing, &window);
    row->addWidget(slot);
    window.resize(200, 160);
    window.show();
    QCoreApplication::sendPostedEvents();
    // With a clip found, the view exists; only its player is missing.
    ASSERT_NE(slot->video(), nullptr);
    EXPECT_EQ(slot->video()->player(), nullptr);
    EXPECT_FALSE(shows(*slot->video(), Qt::red));
    // Showing again makes a second attempt at a player; the log expectation below still allows
    // only one message.
    window.hide();
    window.show();
    EXPECT_EQ(slot->video()->player(), nullptr);
    EXPECT_THAT(
        logMessages(log),
        testing::ElementsAre("[modules] libfernwright-clip-player.so cannot be loaded (not found in " +
                             folder.path().toStdString() + "): the gesture clips do not play"));
}

// Two tiny clips of one colour each, "red" and "blue", made once for the whole run.
struct Clips {
    // Each clip has this many frames; more frames than that means it started over.
    static constexpr int frames = 4;
    // The folder lives as long as the static Clips, which is the rest of the run.
    QTemporaryDir folder;
    // This stays empty when both clips were made; otherwise it holds the reason the fixtures skip.
    QString skipped;

    Clips() {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty()) {
            skipped = QStringLiteral("ffmpeg is not installed (scripts/deps.sh installs it)");
            return;
        }
        for (const char* colour : {"red", "blue"}) {
            QProcess make;
            // The lavfi colour source makes a 64×44 clip at 10 frames per second. With frames at 4
            // the duration reads "0.4", which gives 4 frames.
            make.start(
                ffmpeg,
                {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=c=%1:s=64x44:r=10:d=0.%2").arg(QLatin1String(colour)).arg(frames),
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("yuv420p"), folder.filePath(QLatin1String(colour) + QStringLiteral(".mp4"))});
            // waitForFinished is false on a timeout or a failed start. Stopping at the first
            // failure means blue is not attempted after red fails.
            if (!make.waitForFinished(60000) || make.exitCode() != 0) {
                skipped = QStringLiteral("ffmpeg could not make a clip: ") +
                          QString::fromLocal8Bit(make.readAllStandardError());
                return;
            }
        }
    }

    static const Clips& made() {
        // A function-local static is made on first use and only once, so every test shares the
        // same folder and the same skip reason.
        static const Clips clips;
        return clips;
    }
    static GestureVideoLookup lookup() {
        // The lambda calls made() each time rather than capturing anything, which is enough
        // because the instance is static.
        return [](const QString& name) { return GestureVideo::inFolder(made().folder.path(), name); };
    }
};

class GestureVideoPlayback : public ::testing::Test {
protected:
    static constexpr int clipFrames = Clips::frames;

    void SetUp() override {
        // Every test in this fixture needs the made clips, so it is skipped when they are missing.
        if (!Clips::made().skipped.isEmpty()) {
            GTEST_SKIP() << Clips::made().skipped.toStdString();
        }
    }

    static GestureVideoLookup lookup() { return Clips::lookup(); }
};

TEST_F(GestureVideoPlayback, PlaysMutedAndOverAgainInARoundedFrameWhileShown) {
    SlotHost host(160, "red", lookup());
    int frames = 0;
    host.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.playing(); }, deadline));
    ASSERT_EQ(host.slot->placeholder(), nullptr);
    // Using the window as context ends the connection when the window is destroyed, before frames
    // goes out of scope.
    QObject::connect(host.player()->videoSink(), &QVideoSink::videoFrameChanged, &host.window,
                     [&frames](const QVideoFrame& frame) { frames += frame.isValid() ? 1 : 0; });
    // No audio output at all: the clip can make no sound.
    EXPECT_EQ(host.player()->audioOutput(), nullptr);
    EXPECT_EQ(host.player()->loops(), QMediaPlayer::Infinite);
    // Each clip has 4 frames, so more than 8 valid frames means it has started over at least
    // twice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 2 * clipFrames; }, deadline));
    EXPECT_EQ(host.player()->playbackState(), QMediaPlayer::PlayingState)
        << "still playing after the clip's end";

    GestureVideoView& view = *host.slot->video();
    // A width of 160 gives a height of 109, the 160:109 shape the trigger card also uses below.
    EXPECT_EQ(view.size(), QSize(160, 109));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(view, Qt::red); }, deadline));
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/gesture-video.png");
    // The clip fills the frame up to its hairline; the very corner lies outside the rounded frame.
    EXPECT_FALSE(near(image.pixelColor(0, 0), Qt::red, 60));
    EXPECT_TRUE(near(image.pixelColor(view.width() / 2, 3), Qt::red, 60));
    // At mid-width the top row must be at least 15 less red than the row 3 pixels down, which is
    // the hairline drawn over the clip.
    EXPECT_LT(image.pixelColor(view.width() / 2, 0).red(), image.pixelColor(view.width() / 2, 3).red() - 15)
        << "the hairline over the clip's edge";
}

TEST_F(GestureVideoPlayback, HidingTearsThePlayerDownAndShowingStartsANewOne) {
    SlotHost host(260, "red", lookup());
    host.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.playing(); }, deadline));
    // A QPointer turns null once its object is deleted, so teardown can be checked without a
    // dangling pointer.
    const QPointer<QMediaPlayer> first = host.player();

    host.window.hide();
    // The check comes straight after hide() with no waiting, so hiding must delete the player
    // synchronously.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(host.player(), nullptr);
    EXPECT_FALSE(shows(*host.slot->video(), Qt::red)) << "no stale frame is kept";

    host.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.playing(); }, deadline));
    EXPECT_EQ(host.player()->position(), 0) << "the new player starts from the first frame";

    // Minimised and brought back.
    const QPointer<QMediaPlayer> second = host.player();
    // Minimising counts as hiding: the player is gone immediately, and restoring starts a new one.
    host.window.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(second.isNull());
    host.window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.playing(); }, deadline));

    // Hiding just the slot's part of the window counts too.
    host.box->hide();
    // Hiding only the box, with the window still shown, must also end the player.
    EXPECT_EQ(host.player(), nullptr);
}

TEST_F(GestureVideoPlayback, TheSameClipKeepsPlayingAnotherStartsInItsPlace) {
    SlotHost host(190, "red", lookup());
    host.window.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return host.playing() && shows(*host.slot->video(), Qt::red); }, deadline));
    const QPointer<QMediaPlayer> red = host.player();

    // Asking again for the clip already playing keeps the same player object.
    host.slot->showVideo("red");
    EXPECT_EQ(host.player(), red);
    EXPECT_EQ(red->playbackState(), QMediaPlayer::PlayingState);

    // A different name deletes the old player at once and builds a new one.
    host.slot->showVideo("blue");
    EXPECT_TRUE(red.isNull()) << "the old clip's player is gone";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return host.playing() && shows(*host.slot->video(), Qt::blue); }, deadline));

    // A name without a clip brings the placeholder back and ends the player.
    const QPointer<QMediaPlayer> blue = host.player();
    // No green.mp4 exists, so the lookup fails and the slot drops its view for the placeholder.
    host.slot->showVideo("green");
    EXPECT_TRUE(blue.isNull());
    EXPECT_EQ(host.slot->video(), nullptr);
    EXPECT_NE(host.slot->placeholder(), nullptr);
}

TEST_F(GestureVideoPlayback, DestroyingTheViewLeavesNothingBehind) {
    SlotHost host(340, "red", lookup());
    host.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.playing(); }, deadline));
    const QPointer<QMediaPlayer> player = host.player();
    const QPointer<QVideoSink> sink = player->videoSink();
    // The player and its sink must be destroyed together with the slot.
    delete host.slot;
    EXPECT_TRUE(player.isNull());
    EXPECT_TRUE(sink.isNull());
}

// The trigger card plays the clip its binding's values name as soon as it shows, at the slot's width, and
// follows a change of those values in the same slot.
class TriggerCardVideo : public DetailCardsRig {
protected:
    void SetUp() override {
        if (!Clips::made().skipped.isEmpty()) {
            GTEST_SKIP() << Clips::made().skipped.toStdString();
        }
    }
};

TEST_F(TriggerCardVideo, PlaysTheClipTheBindingsValuesNameAndFollowsThem) {
    // One profile holds a single binding, a three-finger upward swipe.
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    shown({1700, 900}); // wide enough for the video beside the fields
    FieldServices services = fakeFieldServices(desktop, menus, files, timers, clock, touches);
    // Swiping up shows the red clip, down the blue one.
    services.gestureVideo = [](const QString& name) {
        return Clips::lookup()(name.contains(QStringLiteral("_up")) ? QStringLiteral("red")
                                                                    : QStringLiteral("blue"));
    };
    pane->detail().setFieldServices(services);
    // Setting services rebuilds the cards; this runs the posted events so that the slot exists.
    QCoreApplication::sendPostedEvents();
    auto* slot = cards().findChild<GestureVideoSlot*>();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->video(), nullptr);
    const auto player = [slot] { return qobject_cast<QMediaPlayer*>(slot->video()->player()); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return player() != nullptr && player()->playbackState() == QMediaPlayer::PlayingState; },
        deadline));
    // value() throws if the cards report no video width, which fails the test.
    const int width = cards().videoWidth().value();
    // The height is width × 109 / 160, rounded to the nearest pixel. For 340: (37060 + 80) / 160 =
    // 232.
    EXPECT_EQ(slot->video()->size(), QSize(width, (width * 109 + 80) / 160));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(*slot->video(), Qt::red); }, deadline));

    std::vector<EditableBinding> list = state->bindings();
    list[0].triggerValues["direction"] = std::string("down");
    // Replacing the bindings with the direction set to down should switch the same slot to the
    // blue clip.
    state->setBindings(std::move(list));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(cards().findChild<GestureVideoSlot*>(), slot) << "the slot stays; only its clip changes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows(*slot->video(), Qt::blue); }, deadline));
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    pane->detail().grab().save(FW_UI_SNAPSHOTS_DIR "/detail-touch-video.png");
}

// The card plays the clips the build drew, whose fingertips show as discs in the accent colour.
class TriggerCardDrawnClip : public DetailCardsRig {};

TEST_F(TriggerCardDrawnClip, PlaysTheClipOfItsGestureWithItsFingertips) {
    // Two rows: a three-finger left swipe, and a two-finger tap on the magicMouse device.
    put("work", profile("Work", {binding(swipe(3, "left"), action("maximize")),
                                 binding({{"type", "tap"}, {"device", "magicMouse"}, {"fingers", 2}},
                                         action("maximize"))}));
    shown({1700, 900});
    FieldServices services = fakeFieldServices(desktop, menus, files, timers, clock, touches);
    services.gestureVideo = [](const QString& name) {
        // These are the real clips the build made, not the ffmpeg colour clips.
        return GestureVideo::inFolder(QStringLiteral(FW_GESTURE_CLIPS_DIR), name);
    };
    pane->detail().setFieldServices(services);
    QCoreApplication::sendPostedEvents();
    const struct {
        int row;
        const char* clip;
    } cases[] = {{0, "3finger_swipe_left.mp4"}, {1, "2finger_tap_mouse.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        state->setSelection(idAt(c.row));
        QCoreApplication::sendPostedEvents();
        // This runs pending deleteLater calls, so a slot left over from the previous selection is
        // gone before findChild looks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* slot = cards().findChild<GestureVideoSlot*>();
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->video(), nullptr);
        EXPECT_TRUE(slot->video()->file().endsWith(QLatin1String(c.clip)))
            << slot->video()->file().toStdString();
        // A tap's fingertips touch for a fifth of a second of each loop.
        QImage shot;
        // Each poll grabs into shot, so after the wait shot holds the frame that showed a
        // fingertip.
        const auto fingertipShown = [&] {
            shot = slot->video()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !ClipPixels::discs(shot, 20).empty();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return fingertipShown(); }, deadline));
        QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
        shot.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/gesture-clip-%1.png").arg(c.row));
    }
}

} // namespace
} // namespace fw
