#include "BindingsPaneRig.h"
#include "editor/views/SentenceStrip.h"
#include "editor/views/Tint.h"
#include "support/PictureChecks.h"

#include <QDir>
#include <QImage>

namespace fw {
namespace {

using namespace ProfileJson;
using Model = BindingsTableModel;

// Thirty bindings of every device and several kinds, some named, some off, two on the same trigger and
// one more.
std::vector<Json> thirtyBindings() {
    const char* directions[] = {"up", "down", "left", "right"};
    const char* actions[] = {"maximize",    "center",     "minimizeWindow",
                             "showDesktop", "lockScreen", "previousApp"};
    std::vector<Json> list;
    for (int i = 0; i < 12; ++i) {
        Json b = binding(swipe(3 + i / 4, directions[i % 4], i % 3 == 2 ? "magicMouse" : "trackpad"),
                         action(actions[i % 6]), i % 5 == 4 ? std::optional(false) : std::nullopt);
        if (i % 3 == 0) {
            b["name"] = "Swipe " + std::to_string(i);
        }
        list.push_back(b);
    }
    for (int i = 0; i < 10; ++i) {
        Json b = binding(keyPress(0x10 + i), action(actions[(i + 2) % 6]),
                         i == 3 ? std::optional(false) : std::nullopt);
        if (i % 2 == 1) {
            b["name"] = "Key " + std::to_string(i);
            b["notes"] = "my keyboard set";
        }
        list.push_back(b);
    }
    for (int i = 0; i < 6; ++i) {
        list.push_back(
            binding({{"type", "mouseButton"}, {"button", 2 + i}, {"clicks", 1 + i % 2}}, action(actions[i])));
    }
    list.push_back(binding(swipe(3, "up"), action("darkMode"))); // the same trigger as the first
    list.push_back(binding(swipe(4, "down", "magicMouse"), action("fullscreen")));
    return list;
}

class BindingsPanePictureTest : public BindingsPaneRig {};

TEST_F(BindingsPanePictureTest, ThirtyBindingsOfMixedKinds) {
    put("work", profile("Work", thirtyBindings()));
    put("home", profile("Home", {binding(swipe(3, "down"), action("center"))}));
    systemWarnings["gesture/trackpad/3/up"] = "Three fingers up also opens the desktop's overview.";
    shown({980, 900});
    EXPECT_EQ(state->bindings().size(), 30u) << ::testing::PrintToString(activity());
    // One still without a trigger or an action, at the end.
    state->addBinding();
    const QRect added = table().visualRect(table().model()->index(30, 0));
    EXPECT_TRUE(table().viewport()->rect().contains(added)) << "the new binding comes into view";
    state->setSelection(idAt(0));
    ASSERT_EQ(selectedRow(), 0);

    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(FW_UI_SNAPSHOTS_DIR "/bindings-pane.png");

    const QPoint origin = table().viewport()->mapTo(&window, QPoint());
    const auto at = [&](int row, int column, QPoint offset = {}) {
        return image.pixelColor(origin + table().visualRect(table().model()->index(row, column)).topLeft() +
                                offset);
    };
    const QColor listGround = blended(atOpacity(Theme::canvas(), 0.5), Qt::white);
    // The selected first row is filled with the pale accent; the second is not.
    EXPECT_TRUE(near(at(0, Model::trigger, {2, 3}), blended(atOpacity(Theme::sky(), 0.16), listGround), 3))
        << at(0, Model::trigger, {2, 3}).name().toStdString();
    EXPECT_TRUE(near(at(1, Model::trigger, {2, 3}), listGround, 3))
        << at(1, Model::trigger, {2, 3}).name().toStdString();
    // Pills: the device in the accent, the action in ink2; a disabled row's pills are dimmed.
    const auto pillCentre = [&](int row, int column) {
        const QRect r = table().visualRect(table().model()->index(row, column));
        return image.pixelColor(origin + QPoint(r.left() + 8, r.center().y()));
    };
    EXPECT_TRUE(near(pillCentre(1, Model::device), Theme::sky(), 3));
    EXPECT_TRUE(near(pillCentre(1, Model::actionName), Theme::ink2(), 3));
    ASSERT_FALSE(state->bindings()[4].enabled);
    EXPECT_TRUE(near(pillCentre(4, Model::device), blended(atOpacity(Theme::sky(), 0.45), listGround), 4))
        << pillCentre(4, Model::device).name().toStdString();
    // The checkbox of an enabled row is an accent square.
    const QRect box = table().visualRect(table().model()->index(1, Model::on));
    EXPECT_GT(
        countPixels(image, box.translated(origin), [](const QColor& c) { return near(c, Theme::sky(), 10); }),
        40);

    // The chosen chip is filled with the accent, the others white.
    const auto chipInside = [&](const char* name) {
        const QWidget* chip = find(name);
        return image.pixelColor(chip->mapTo(&window, QPoint(4, chip->height() / 2)));
    };
    EXPECT_TRUE(near(chipInside("chip.all"), Theme::sky(), 3));
    EXPECT_TRUE(near(chipInside("chip.keyboard"), Qt::white, 3));

    // The strip on ink2 with the sentence in mint, its system warning line drawn.
    const auto* strip = find<SentenceStrip>("sentenceStrip");
    const QPoint stripAt = strip->mapTo(&window, QPoint());
    EXPECT_EQ(image.pixelColor(stripAt + QPoint(strip->width() / 2, 2)).rgb(), Theme::ink2().rgb());
    EXPECT_GT(countPixels(image, strip->lineRect(0).translated(stripAt),
                          [](const QColor& c) { return near(c, Theme::mint(), 30); }),
              40);
    EXPECT_GT(countPixels(image, strip->lineRect(1).translated(stripAt),
                          [](const QColor& c) { return near(c, Theme::tangerine(), 40); }),
              20)
        << "the first binding shares its trigger";
    EXPECT_EQ(strip->geometry().bottom() + 1 + 12, pane->detail().height()) << "12 under the strip";
}

} // namespace
} // namespace fw
