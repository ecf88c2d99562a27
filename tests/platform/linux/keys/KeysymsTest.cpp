#include "platform/linux/keys/Keysyms.h"

#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace fw {
namespace {

TEST(KeysymsTest, KeysAndMediaKeysMapBothWays) {
    struct Case {
        std::int64_t key;
        std::uint32_t keysym;
    };
    const Case keys[] = {{0, XK_a},          {11, XK_b},       {48, XK_Tab},       {36, XK_Return},
                         {51, XK_BackSpace}, {117, XK_Delete}, {53, XK_Escape},    {55, XK_Super_L},
                         {54, XK_Super_R},   {58, XK_Alt_L},   {59, XK_Control_L}, {60, XK_Shift_R},
                         {123, XK_Left},     {126, XK_Up},     {82, XK_KP_0},      {76, XK_KP_Enter},
                         {122, XK_F1},       {80, XK_F19},     {50, XK_grave},     {10, XK_less}};
    for (const auto& c : keys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Keysyms::keysymOfKey(c.key), c.keysym);
        EXPECT_EQ(Keysyms::keyOfKeysym(c.keysym), c.key);
    }
    EXPECT_EQ(Keysyms::keyOfKeysym(XK_B), 11) << "a capital types on the small letter's key";
    EXPECT_EQ(Keysyms::keyOfKeysym(XK_ISO_Left_Tab), 48) << "Shift+Tab";
    EXPECT_EQ(Keysyms::keysymOfKey(52), std::nullopt);
    EXPECT_EQ(Keysyms::keyOfKeysym(XF86XK_AudioPlay), std::nullopt);

    const Case media[] = {{0, XF86XK_AudioRaiseVolume},
                          {7, XF86XK_AudioMute},
                          {16, XF86XK_AudioPlay},
                          {18, XF86XK_AudioPrev},
                          {23, XF86XK_KbdLightOnOff}};
    for (const auto& c : media) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Keysyms::keysymOfMediaKey(c.key), c.keysym);
        EXPECT_EQ(Keysyms::mediaKeyOfKeysym(c.keysym), c.key);
    }
    EXPECT_EQ(Keysyms::keysymOfMediaKey(6), std::nullopt) << "the power key is not posted";

    EXPECT_EQ(Keysyms::flagOfKeysym(XK_Super_R), Keysyms::commandFlag);
    EXPECT_EQ(Keysyms::flagOfKeysym(XK_Meta_L), Keysyms::optionFlag);
    EXPECT_EQ(Keysyms::flagOfKeysym(XK_Control_R), Keysyms::controlFlag);
    EXPECT_EQ(Keysyms::flagOfKeysym(XK_Caps_Lock), std::nullopt);
}

} // namespace
} // namespace fw
