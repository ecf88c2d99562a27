#include "editor/views/SettingsPane.h"

#include "FakeMenuPresenter.h"
#include "editor/model/EditorRig.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/Switch.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fw {
namespace {

class SettingsPaneTest : public EditorRig, public ::testing::Test {
protected:
    FakeMenuPresenter menus;
    EditorState& editor = open();
    EditorSignals changes{editor};
    SettingsPane pane{changes, menus};

    QLineEdit* field(const char* row) const {
        return pane.findChild<QLineEdit*>(QStringLiteral("setting_") + QString::fromLatin1(row) +
                                          QStringLiteral("_field"));
    }
    void enter(const char* row, const char* text) {
        QLineEdit* edit = field(row);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(SettingsPaneTest, AFreshConfigurationShowsEmptyFieldsWithTheDefaultsAsPrompts) {
    editor.setAdvanced(true);
    const std::pair<const char*, const char*> prompts[] = {
        {"Maxtouchsize", "15"},        {"Latearrival", "250"},        {"Maxgroupspan", "0.75"},
        {"Sizeoutlierratio", "1.8"},   {"Longtouchhold", "500"},      {"Trackpadtopedge", "0.75"},
        {"MagicMousetopedge", "0.75"}, {"Forceclickpressure", "500"}, {"Startrepeatingafter", "400"},
        {"Repeatevery", "100"},
    };
    for (const auto& [row, prompt] : prompts) {
        ASSERT_NE(field(row), nullptr) << row;
        EXPECT_EQ(field(row)->text(), QString()) << row;
        EXPECT_EQ(field(row)->placeholderText(), QString::fromLatin1(prompt)) << row;
    }
    EXPECT_TRUE(pane.findChild<Switch*>("setting_Rejectpalms")->isChecked());
    EXPECT_FALSE(pane.findChild<Switch*>("setting_Alsousefornormalkeyboards")->isChecked());
    EXPECT_EQ(pane.findChild<LazyPopup*>("setting_DetectZoneBy")->text(), QStringLiteral("Window center"));
}

TEST_F(SettingsPaneTest, NumbersGoIntoTheTuningClearingRestoresTheDefaultAndNonNumbersAreRefused) {
    editor.setAdvanced(true);
    enter("Latearrival", "300");
    EXPECT_EQ(editor.palm().lateArrivalMs, 300.0);
    EXPECT_TRUE(editor.dirty());
    enter("Latearrival", "-5");
    EXPECT_EQ(editor.palm().lateArrivalMs, -5.0) << "zero and negative numbers are kept as typed";
    for (const char* refused : {"inf", "nan", "soon"}) {
        enter("Latearrival", refused);
        EXPECT_EQ(editor.palm().lateArrivalMs, -5.0) << refused;
    }
    enter("Latearrival", "");
    EXPECT_EQ(editor.palm().lateArrivalMs, std::nullopt);

    enter("Maxgroupspan", "1.5");
    EXPECT_EQ(editor.palm().maxSpan, 1.0) << "fractions stay within 0…1";
    EXPECT_EQ(field("Maxgroupspan")->text(), QStringLiteral("1"));
    enter("Trackpadtopedge", "-0.1");
    EXPECT_EQ(editor.gestures().trackpadTopEdge, 0.0);
    enter("Repeatevery", "1e39");
    EXPECT_EQ(editor.gestures().heldRepeatIntervalMs, double(std::numeric_limits<float>::max()));

    editor.setAdvanced(false);
    EXPECT_EQ(editor.gestures().trackpadTopEdge, 0.0) << "hiding the rows keeps their values";
}

TEST_F(SettingsPaneTest, StaysEditableInTheCombinedView) {
    editor.requestSwitch(combinedViewID);
    ASSERT_TRUE(editor.isCombined());
    enter("Longtouchhold", "650");
    EXPECT_EQ(editor.gestures().longTouchMs, 650.0);
    EXPECT_TRUE(field("Longtouchhold")->isEnabled());
}

TEST(SettingsPaneClamp, KeepsFractionsWithinTheSurfaceAndEverythingWithinAFloat) {
    using R = SettingsPane::Range;
    constexpr double largest = std::numeric_limits<float>::max();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        R range;
        double out;
    };
    const Case cases[] = {{0, R::fraction, 0},        {1, R::fraction, 1},     {1.0000001, R::fraction, 1},
                          {-0.0001, R::fraction, 0},  {inf, R::fraction, 1},   {-inf, R::fraction, 0},
                          {largest, R::any, largest}, {1e39, R::any, largest}, {-inf, R::any, -largest},
                          {inf, R::any, largest},     {-7, R::any, -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPane::clampSetting(c.in, c.range), c.out) << c.in;
    }
}

TEST_F(SettingsPaneTest, SwitchesStoreAbsentForTheDefaultAndTheZoneIsStoredExplicitly) {
    editor.setAdvanced(true);
    auto* palms = pane.findChild<Switch*>("setting_Rejectpalms");
    QTest::mouseClick(palms, Qt::LeftButton);
    EXPECT_EQ(editor.palm().enabled, false);
    QTest::mouseClick(palms, Qt::LeftButton);
    EXPECT_EQ(editor.palm().enabled, std::nullopt) << "on again is absent, not true";
    auto* keyboards = pane.findChild<Switch*>("setting_Alsousefornormalkeyboards");
    QTest::mouseClick(keyboards, Qt::LeftButton);
    EXPECT_EQ(editor.gestures().heldRepeatOnKeyboards, true);
    QTest::mouseClick(keyboards, Qt::LeftButton);
    EXPECT_EQ(editor.gestures().heldRepeatOnKeyboards, std::nullopt);

    auto* zone = pane.findChild<LazyPopup*>("setting_DetectZoneBy");
    QTest::mouseClick(zone, Qt::LeftButton);
    ASSERT_TRUE(menus.choose("Largest overlap"));
    EXPECT_EQ(editor.gestures().zoneDetection, ZoneDetection::largestOverlap);
    EXPECT_EQ(zone->text(), QStringLiteral("Largest overlap"));
    QTest::mouseClick(zone, Qt::LeftButton);
    EXPECT_EQ(menus.menus.back().selected, "largestOverlap");
    ASSERT_TRUE(menus.choose("Window center"));
    EXPECT_EQ(editor.gestures().zoneDetection, ZoneDetection::center);

    // Values changed elsewhere (a revert) show at once.
    PalmSettings palm;
    palm.maxTouchSize = 12.5;
    editor.setPalm(palm);
    EXPECT_EQ(pane.findChild<QLineEdit*>("setting_Maxtouchsize_field")->text(), QStringLiteral("12.5"));
}

TEST_F(SettingsPaneTest, AdvancedRowsShowOnlyInAdvancedModeAndThePictureShowsTheCards) {
    pane.resize(700, 900);
    pane.show();
    EXPECT_FALSE(field("Latearrival")->isVisible());
    EXPECT_TRUE(field("Longtouchhold")->isVisible());
    EXPECT_FALSE(pane.findChild<LazyPopup*>("setting_DetectZoneBy")->isVisible());
    editor.setAdvanced(true);
    EXPECT_TRUE(field("Latearrival")->isVisible());
    EXPECT_TRUE(pane.findChild<LazyPopup*>("setting_DetectZoneBy")->isVisible());

    const QImage picture = pane.grab().toImage();
    picture.save(QDir::temp().filePath(QStringLiteral("fw-settings-pane.png")));
    EXPECT_EQ(picture.size(), QSize(700, 900));
    EXPECT_TRUE(near(picture.pixelColor(3, 450), Theme::canvas(), 3)) << "the canvas at the edge";
    auto* palms = pane.findChild<Switch*>("setting_Rejectpalms");
    const QPoint on = palms->mapTo(&pane, QPoint(palms->width() / 4, palms->height() / 2));
    EXPECT_TRUE(near(picture.pixelColor(on), Theme::sky(), 40)) << "the switch is on";
    const QRect prompt(field("Longtouchhold")->mapTo(&pane, QPoint(0, 0)), field("Longtouchhold")->size());
    EXPECT_GT(countPixels(picture, prompt, [](const QColor& c) { return c.lightness() < 200; }), 10)
        << "the prompt drew";
}

} // namespace
} // namespace fw
