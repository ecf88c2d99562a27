/*
 * Tests the HUD editor helpers: the size and duration steppers with their ranges, how texts are
 * stored and which count as empty, the point and second labels, seeding the text colour when
 * automatic colouring is turned off, and the preview copy. All of them are pure functions over
 * HUDConfig values.
 */
#include "editor/model/HUDEditing.h"

#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw::hudEditing {
namespace {

TEST(HUDEditingTest, SteppersStartFromTheShownValueAndStopAtTheirEnds) {
    struct Case {
        const char* name;
        std::optional<double> value;
        const Stepper& stepper;
        int direction;
        std::optional<double> stored;
    };
    // An absent value steps from the value the editor shows, so one step up or down from nothing
    // stores a number. Steps that would leave the stepper's range give nothing, and no value is
    // stored. A title size of 200 read from a file steps down to the ceiling of 120, not to 199.
    const Case cases[] = {
        {"absent title size up", std::nullopt, titleSize, +1, 29},
        {"absent title size down", std::nullopt, titleSize, -1, 27},
        {"title size at its floor", 10, titleSize, -1, std::nullopt},
        {"title size at its ceiling", 120, titleSize, +1, std::nullopt},
        {"title size below its ceiling", 119, titleSize, +1, 120},
        {"absent subtitle size", std::nullopt, subtitleSize, +1, 16},
        {"subtitle size at its floor", 8, subtitleSize, -1, std::nullopt},
        {"absent duration", std::nullopt, duration, +1, 1.75},
        {"duration", 1.75, duration, +1, 2.0},
        {"duration at its floor", 0.5, duration, -1, std::nullopt},
        {"duration at its ceiling", 10, duration, +1, std::nullopt},
        {"absent corner radius", std::nullopt, cornerRadius, -1, 15},
        {"corner radius at zero", 0, cornerRadius, -1, std::nullopt},
        {"a size from a file beyond the range comes back into it", 200, titleSize, -1, 120},
        {"and does not step further out", 200, titleSize, +1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stepped(c.value, c.stepper, c.direction), c.stored);
    }
}

TEST(HUDEditingTest, TextsAndLabels) {
    // An empty string is stored as no text, while a string of white space is kept as it is.
    EXPECT_EQ(storedText(""), std::nullopt);
    EXPECT_EQ(storedText(" "), " ");
    EXPECT_EQ(storedText("Hi {{action}}"), "Hi {{action}}");

    const auto config = [](std::optional<std::string> title, std::optional<std::string> subtitle) {
        HUDConfig c;
        c.title = std::move(title);
        c.subtitle = std::move(subtitle);
        return c;
    };
    EXPECT_FALSE(hasText(config(std::nullopt, std::nullopt)));
    // hasText is true only if the title or the subtitle has a character that is not white space.
    EXPECT_FALSE(hasText(config(" ", "\n\t")));
    // Spaces beyond ASCII are white space too: the overlay would show nothing for them.
    EXPECT_FALSE(hasText(config("\u00a0", "\u3000\u2003")));
    EXPECT_TRUE(hasText(config("\u00a0é", std::nullopt)));
    EXPECT_TRUE(hasText(config(" ", "x")));
    EXPECT_TRUE(hasText(config("Done", std::nullopt)));

    EXPECT_EQ(pointsLabel(28), "28 pt");
    // The points label drops the fraction: 12.5 gives 12. Huge values are capped at the number
    // shown, and NaN shows as 0.
    EXPECT_EQ(pointsLabel(12.5), "12 pt");
    EXPECT_EQ(pointsLabel(1e300), "9200000000000000000 pt");
    EXPECT_EQ(pointsLabel(std::numeric_limits<double>::quiet_NaN()), "0 pt");
    // The seconds label prints the shortest form, with no trailing zeros, and adds no decimal
    // point for whole numbers.
    EXPECT_EQ(secondsLabel(1.5), "1.5 s");
    EXPECT_EQ(secondsLabel(0.75), "0.75 s");
    EXPECT_EQ(secondsLabel(10), "10 s");
}

// Every duration of the program reads alike; a label made with the C library's own "%g" would follow it.
TEST(HUDEditingTest, TheDurationLabelKeepsItsPointUnderALocaleWritingCommas) {
    const CommaDecimalLocale comma;
    // When missing() reports anything, the comma locale could not be set up, and the test is
    // skipped rather than failed.
    if (!comma.missing().empty()) {
        GTEST_SKIP() << comma.missing();
    }
    EXPECT_EQ(secondsLabel(1.5), "1.5 s");
    EXPECT_EQ(secondsLabel(0.75), "0.75 s");
}

TEST(HUDEditingTest, UntickingTheAutomaticTextColourSeedsItFromTheFill) {
    const HUDColor white{1, 1, 1, 1}, black{0, 0, 0, 1};
    struct Case {
        const char* name;
        std::optional<HUDColor> background;
        HUDColor seeded;
    };
    // A fill with an opacity of 0.4 or less counts as no fill and seeds white. Otherwise the
    // seeded colour is black only when the fill's luminance is above 0.6. Pure green has a
    // luminance of 0.587, which seeds white. Green with a red of 0.05 comes to about 0.602, which
    // seeds black.
    const Case cases[] = {
        {"no fill", std::nullopt, white},
        {"the default fill", HUDColor{0.08, 0.08, 0.1, 0.75}, white},
        {"opaque white", white, black},
        {"white at opacity exactly 0.4", HUDColor{1, 1, 1, 0.4}, white},
        {"white just above 0.4", HUDColor{1, 1, 1, 0.41}, black},
        {"pure green, luminance 0.587", HUDColor{0, 1, 0, 1}, white},
        {"luminance just above 0.6", HUDColor{0.05, 1, 0, 1}, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HUDConfig config;
        config.background = c.background;
        EXPECT_EQ(withAutomaticTextColor(config, false).textColor, c.seeded);
    }

    // A colour the user chose is never overwritten by unticking the box.
    HUDConfig chosen;
    chosen.textColor = HUDColor{0.2, 0.3, 0.4, 1};
    EXPECT_EQ(withAutomaticTextColor(chosen, false).textColor, chosen.textColor) << "a chosen colour stays";
    const HUDConfig ticked = withAutomaticTextColor(chosen, true);
    EXPECT_EQ(ticked.textColor, std::nullopt);
    // Ticking the box clears the colour. Unticking it again seeds a new colour from the fill
    // instead of bringing back the old choice.
    EXPECT_EQ(withAutomaticTextColor(ticked, false).textColor, white) << "seeded afresh, not remembered";
}

TEST(HUDEditingTest, PreviewShowsAMessageSwitchedOffInTheBinding) {
    HUDConfig config;
    config.enabled = false;
    config.title = "{{action}}";
    // The preview clears enabled, so that a binding's disabled message still shows, and leaves the
    // texts untouched.
    const HUDConfig shown = previewed(config);
    EXPECT_EQ(shown.enabled, std::nullopt);
    EXPECT_EQ(shown.title, config.title);
}

} // namespace
} // namespace fw::hudEditing
