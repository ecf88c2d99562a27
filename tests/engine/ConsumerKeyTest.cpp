#include "engine/ConsumerKey.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr std::int64_t systemDefined = 14;
constexpr std::int64_t auxControlButtons = 8;

TEST(ConsumerKeyTest, DecodesPressesReleasesAndRepeats) {
    struct Case {
        std::int64_t data1;
        ConsumerKey::Event event;
    };
    const Case cases[] = {
        {0xA00, {0x10000, true, false}},    // volume up pressed
        {0xB00, {0x10000, false, false}},   // volume up released
        {0xA01, {0x10000, true, true}},     // held, repeating
        {0x100A00, {0x10010, true, false}}, // play/pause
        {0xFFFF0B00, {0x1FFFF, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data1);
        EXPECT_EQ(ConsumerKey::decode(systemDefined, auxControlButtons, c.data1), c.event);
    }
}

TEST(ConsumerKeyTest, IgnoresWhatIsNotAMediaKeyPressOrRelease) {
    struct Case {
        const char* what;
        std::int64_t type, subtype, data1;
    };
    const Case cases[] = {
        {"other key state", systemDefined, auxControlButtons, 0xC00},
        {"state without press bit", systemDefined, auxControlButtons, 0x800},
        {"power key", systemDefined, auxControlButtons, 0x60A00},
        {"other subtype", systemDefined, 7, 0xA00},
        {"other event type", 10, auxControlButtons, 0xA00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConsumerKey::decode(c.type, c.subtype, c.data1), std::nullopt);
    }
}

TEST(ConsumerKeyTest, NamesKnownTypesAndFallsBackToTheNumber) {
    EXPECT_EQ(ConsumerKey::name(0x10010), "⏯ Play/Pause");
    EXPECT_EQ(ConsumerKey::name(0x10000), "🔊 Volume Up");
    EXPECT_EQ(ConsumerKey::name(0x10017), "Keyboard Light Toggle");
    EXPECT_EQ(ConsumerKey::name(0x10006), "media key 6");
    EXPECT_EQ(ConsumerKey::names().size(), 16u);
}

} // namespace
} // namespace fw
