#include "ClipPixels.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/FakeSchemaServices.h"
#include "editor/views/GestureVideo.h"
#include "gestureclips/ClipCatalogue.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QProcess>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace fw {
namespace {

// The clips the build made, where the program built beside them finds them.
const QString clips = QStringLiteral(FW_GESTURE_CLIPS_DIR);

std::vector<ClipRequest> catalogue() {
    FakeSchemaServices services;
    return clipCatalogue(EditorSchema(services));
}

TEST(GestureClips, TheCatalogueNamesEveryClipTheSchemaCanHandOut) {
    FakeSchemaServices services;
    const EditorSchema schema(services);
    const std::vector<ClipRequest> all = clipCatalogue(schema);
    std::set<std::string> names;
    for (const auto& request : all) {
        names.insert(request.name);
        // The values each clip was made for name it.
        EXPECT_EQ(schema.trigger(request.kindId)->videoName(request.values), request.name);
    }
    EXPECT_EQ(names.size(), all.size());
    // Swipes: 5 counts × 4 directions × 2 devices; tip-taps: left and right for 2 to 5 fingers, middle for
    // 3 to 5, on both; taps, pinches, spreads, long touches and top taps: 2 to 5 on both; clicks 1 to 5 on
    // both; force clicks 1 to 5 on the trackpad only.
    EXPECT_EQ(all.size(), 40u + 22u + 4u * 10u + 10u + 5u);
    const struct {
        const char* name;
        bool named;
    } cases[] = {
        {"1finger_swipe_up", true},
        {"5finger_swipe_right_mouse", true},
        {"2finger_tiptap_left", true},
        {"3finger_tiptap_middle_mouse", true},
        {"2finger_tiptap_middle", false},
        {"1finger_tiptap_left", false},
        {"1finger_click_mouse", true},
        {"5finger_forceclick", true},
        {"1finger_forceclick_mouse", false},
        {"3finger_forceclick_mouse", false},
        {"1finger_tap", false},
        {"2finger_tap_mouse", true},
        {"5finger_pinchout", true},
        {"1finger_pinch", false},
        {"4finger_longtouch_mouse", true},
        {"5finger_touchtop", true},
        {"6finger_swipe_up", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names.contains(c.name), c.named) << c.name;
    }
}

// Through the path the trigger card takes: a fresh player per clip, its frames into a video sink.
TEST(GestureClips, EveryNamedClipWasBuiltAndPlays) {
    qint64 bytes = 0;
    for (const auto& request : catalogue()) {
        const QString name = QString::fromStdString(request.name);
        const auto file = GestureVideo::inFolder(clips, name);
        ASSERT_TRUE(file) << request.name << " is not in " << clips.toStdString();
        bytes += QFileInfo(*file).size();

        QVideoSink sink;
        QVideoFrame first;
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&first](const QVideoFrame& frame) {
            if (!first.isValid() && frame.isValid()) {
                first = frame;
            }
        });
        auto player = std::make_unique<QMediaPlayer>();
        player->setVideoSink(&sink);
        player->setSource(QUrl::fromLocalFile(*file));
        player->play();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return first.isValid() || player->error() != QMediaPlayer::NoError; }, 20000));
        EXPECT_EQ(player->error(), QMediaPlayer::NoError)
            << request.name << ": " << player->errorString().toStdString();
        EXPECT_EQ(first.size(), QSize(340, 232)) << request.name;
        // The loop lasts two to three seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration() > 0; }, 20000));
        EXPECT_GE(player->duration(), 1900) << request.name;
        EXPECT_LE(player->duration(), 3000) << request.name;
    }
    EXPECT_LT(bytes, 6 * 1024 * 1024) << "all clips together stay within a few megabytes";
}

// One frame of a clip at a moment of its timeline, decoded by ffmpeg.
QImage frameAt(const QString& clip, double seconds) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(FW_FFMPEG),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"),
                  QString::number(seconds), QStringLiteral("-i"),
                  clips + QLatin1Char('/') + clip + QStringLiteral(".mp4"), QStringLiteral("-frames:v"),
                  QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("image2pipe"),
                  QStringLiteral("-vcodec"), QStringLiteral("png"), QStringLiteral("-")});
    ffmpeg.waitForFinished(30000);
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

// How the fingertips have changed from the first picked frame to the second.
enum class Change {
    up,
    down,
    left,
    right,
    closer,
    apart,
    still,
    landed,
    landedOnTop,
    joinedLeft,
    joinedRight,
    joinedMiddle,
    pressedDeeper,
    timed
};

struct Pick {
    double at;
    int fingertips; // -1: too close together to tell apart
};

struct Case {
    const char* clip;
    Pick first, second;
    Change change;
};

// The disc of the second frame that was not in the first.
QPointF newcomer(const std::vector<QPointF>& before, const std::vector<QPointF>& after) {
    const auto distance = [&before](QPointF p) {
        double nearest = 1e9;
        for (const auto& q : before) {
            nearest = std::min(nearest, std::hypot(p.x() - q.x(), p.y() - q.y()));
        }
        return nearest;
    };
    return *std::max_element(after.begin(), after.end(),
                             [&](QPointF a, QPointF b) { return distance(a) < distance(b); });
}

void checkChange(const Case& c, const QImage& first, const QImage& second) {
    const ClipPixels::Spread a = ClipPixels::spread(first), b = ClipPixels::spread(second);
    const QPointF moved = b.centre - a.centre;
    // A swipe covers well over 20 pixels along its axis and keeps to it.
    const auto along = [&](double main, double across) { return main > 20 && std::abs(across) < main / 3; };
    switch (c.change) {
    case Change::up:
        EXPECT_TRUE(along(-moved.y(), moved.x())) << c.clip;
        break;
    case Change::down:
        EXPECT_TRUE(along(moved.y(), moved.x())) << c.clip;
        break;
    case Change::left:
        EXPECT_TRUE(along(-moved.x(), moved.y())) << c.clip;
        break;
    case Change::right:
        EXPECT_TRUE(along(moved.x(), moved.y())) << c.clip;
        break;
    case Change::closer:
        EXPECT_LT(b.reach, 0.6 * a.reach) << c.clip;
        break;
    case Change::apart:
        EXPECT_GT(b.reach, 1.6 * a.reach) << c.clip;
        break;
    case Change::still:
    case Change::pressedDeeper:
    case Change::timed:
        EXPECT_LT(std::hypot(moved.x(), moved.y()), 3) << c.clip;
        EXPECT_NEAR(b.reach, a.reach, 0.15 * a.reach) << c.clip;
        break;
    case Change::landed:
        break;
    case Change::landedOnTop:
        EXPECT_LT(b.centre.y(), second.height() / 3.0) << c.clip;
        break;
    case Change::joinedLeft:
    case Change::joinedRight:
    case Change::joinedMiddle: {
        const auto before = ClipPixels::discs(first), after = ClipPixels::discs(second);
        ASSERT_FALSE(before.empty()) << c.clip;
        ASSERT_GT(after.size(), before.size()) << c.clip;
        const double x = newcomer(before, after).x();
        const auto [left, right] = std::minmax_element(before.begin(), before.end(),
                                                       [](QPointF p, QPointF q) { return p.x() < q.x(); });
        const bool onLeft = x<left->x(), onRight = x> right->x();
        EXPECT_EQ(onLeft, c.change == Change::joinedLeft) << c.clip;
        EXPECT_EQ(onRight, c.change == Change::joinedRight) << c.clip;
        break;
    }
    }
    // A force click's deeper press and a long touch's timer show in the warning colour, a plain press not.
    const bool warmed = c.change == Change::pressedDeeper || c.change == Change::timed;
    EXPECT_EQ(ClipPixels::count(first, ClipPixels::warm), 0) << c.clip;
    EXPECT_EQ(ClipPixels::count(second, ClipPixels::warm) > 30, warmed) << c.clip;
}

// One clip of every kind on each device, measured from its decoded pixels: as many fingertips as the
// gesture takes, moving as it moves (up on the surface is up in the picture).
TEST(GestureClips, EachClipShowsItsGesture) {
    const Case cases[] = {
        {"3finger_swipe_left", {0.5, 3}, {1.5, 3}, Change::left},
        {"5finger_swipe_right", {0.5, 5}, {1.5, 5}, Change::right},
        {"2finger_swipe_up_mouse", {0.5, 2}, {1.5, 2}, Change::up},
        {"4finger_swipe_down_mouse", {0.5, 4}, {1.5, 4}, Change::down},
        {"4finger_tiptap_left", {0.7, 3}, {0.97, 4}, Change::joinedLeft},
        {"2finger_tiptap_right_mouse", {0.7, 1}, {0.97, 2}, Change::joinedRight},
        {"3finger_tiptap_middle_mouse", {0.7, 2}, {0.97, 3}, Change::joinedMiddle},
        {"5finger_tiptap_middle", {0.7, 4}, {0.97, 5}, Change::joinedMiddle},
        {"2finger_tap", {0.3, 0}, {0.65, 2}, Change::landed},
        {"3finger_tap_mouse", {0.3, 0}, {0.65, 3}, Change::landed},
        {"4finger_click", {0.5, 4}, {1.1, 4}, Change::still},
        {"1finger_click_mouse", {0.5, 1}, {1.1, 1}, Change::still},
        {"3finger_forceclick", {0.5, 3}, {1.45, 3}, Change::pressedDeeper},
        {"5finger_pinch", {0.5, 5}, {1.45, -1}, Change::closer},
        {"2finger_pinch_mouse", {0.5, 2}, {1.45, -1}, Change::closer},
        {"3finger_pinchout", {0.5, -1}, {1.45, 3}, Change::apart},
        {"4finger_pinchout_mouse", {0.5, -1}, {1.45, 4}, Change::apart},
        {"2finger_longtouch", {0.42, 2}, {1.6, 2}, Change::timed},
        {"5finger_longtouch_mouse", {0.42, 5}, {1.6, 5}, Change::timed},
        {"3finger_touchtop", {0.3, 0}, {0.65, 3}, Change::landedOnTop},
        {"2finger_touchtop_mouse", {0.3, 0}, {0.65, 2}, Change::landedOnTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        const QImage first = frameAt(QString::fromLatin1(c.clip), c.first.at);
        const QImage second = frameAt(QString::fromLatin1(c.clip), c.second.at);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        for (const auto& [pick, image] : {std::pair{c.first, first}, std::pair{c.second, second}}) {
            if (pick.fingertips >= 0) {
                EXPECT_EQ(ClipPixels::discs(image).size(), static_cast<std::size_t>(pick.fingertips))
                    << "at " << pick.at << " s";
            }
        }
        checkChange(c, first, second);
    }
}

} // namespace
} // namespace fw
