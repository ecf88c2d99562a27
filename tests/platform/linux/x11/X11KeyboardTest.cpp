#include "platform/linux/x11/X11Keyboard.h"

#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/XF86keysym.h>
#include <X11/keysymdef.h>

namespace fw {
namespace {

class X11KeyboardTest : public XServerSuite<X11KeyboardTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 800, 600}}}; }
};

TEST(X11KeyTableTest, KeysAndMediaKeysMapBothWays) {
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
        EXPECT_EQ(X11Keyboard::keysymOfKey(c.key), c.keysym);
        EXPECT_EQ(X11Keyboard::keyOfKeysym(c.keysym), c.key);
    }
    EXPECT_EQ(X11Keyboard::keyOfKeysym(XK_B), 11) << "a capital types on the small letter's key";
    EXPECT_EQ(X11Keyboard::keyOfKeysym(XK_ISO_Left_Tab), 48) << "Shift+Tab";
    EXPECT_EQ(X11Keyboard::keysymOfKey(52), std::nullopt);
    EXPECT_EQ(X11Keyboard::keyOfKeysym(XF86XK_AudioPlay), std::nullopt);

    const Case media[] = {{0, XF86XK_AudioRaiseVolume},
                          {7, XF86XK_AudioMute},
                          {16, XF86XK_AudioPlay},
                          {18, XF86XK_AudioPrev},
                          {23, XF86XK_KbdLightOnOff}};
    for (const auto& c : media) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(X11Keyboard::keysymOfMediaKey(c.key), c.keysym);
        EXPECT_EQ(X11Keyboard::mediaKeyOfKeysym(c.keysym), c.key);
    }
    EXPECT_EQ(X11Keyboard::keysymOfMediaKey(6), std::nullopt) << "the power key is not posted";

    EXPECT_EQ(X11Keyboard::flagOfKeysym(XK_Super_R), X11Keyboard::commandFlag);
    EXPECT_EQ(X11Keyboard::flagOfKeysym(XK_Meta_L), X11Keyboard::optionFlag);
    EXPECT_EQ(X11Keyboard::flagOfKeysym(XK_Control_R), X11Keyboard::controlFlag);
    EXPECT_EQ(X11Keyboard::flagOfKeysym(XK_Caps_Lock), std::nullopt);
}

TEST_F(X11KeyboardTest, FindsKeysAndModifierBitsOnTheServersKeyboard) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const auto a = keyboard.keycodeOf(XK_a);
    ASSERT_TRUE(a);
    EXPECT_EQ(keyboard.keysymAt(*a), XK_a);
    EXPECT_EQ(keyboard.keycodeOf(XK_KP_1), keyboard.keycodeOf(XK_KP_End))
        << "found on the keypad's first level";
    EXPECT_EQ(keyboard.modifierBitsOfFlags(X11Keyboard::commandFlag), XCB_MOD_MASK_4);
    EXPECT_EQ(keyboard.modifierBitsOfFlags(X11Keyboard::optionFlag | X11Keyboard::shiftFlag),
              XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(keyboard.lockBits(), XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2) << "Caps Lock and Num Lock";
    EXPECT_EQ(keyboard.keycodeOfFlag(X11Keyboard::controlFlag), keyboard.keycodeOf(XK_Control_L));
    const auto spare = keyboard.spareKeycode();
    ASSERT_TRUE(spare);
    EXPECT_EQ(keyboard.keysymAt(*spare), 0u);
    EXPECT_EQ(keyboard.modifierBitsOf(*spare), 0);
}

} // namespace
} // namespace fw
