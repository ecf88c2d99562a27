#include "platform/linux/x11/X11Keyboard.h"

#include "platform/linux/keys/Keysyms.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

namespace fw {
namespace {

class X11KeyboardTest : public XServerSuite<X11KeyboardTest> {
public:
    static XServerOptions serverOptions() { return {.screens = {{0, 0, 800, 600}}}; }
};

TEST_F(X11KeyboardTest, FindsKeysAndModifierBitsOnTheServersKeyboard) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const auto a = keyboard.keycodeOf(XK_a);
    ASSERT_TRUE(a);
    EXPECT_EQ(keyboard.keysymAt(*a), XK_a);
    EXPECT_EQ(keyboard.keycodeOf(XK_KP_1), keyboard.keycodeOf(XK_KP_End))
        << "found on the keypad's first level";
    EXPECT_EQ(keyboard.modifierBitsOfFlags(Keysyms::commandFlag), XCB_MOD_MASK_4);
    EXPECT_EQ(keyboard.modifierBitsOfFlags(Keysyms::optionFlag | Keysyms::shiftFlag),
              XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(keyboard.lockBits(), XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2) << "Caps Lock and Num Lock";
    EXPECT_EQ(keyboard.keycodeOfFlag(Keysyms::controlFlag), keyboard.keycodeOf(XK_Control_L));
    const auto spare = keyboard.spareKeycode();
    ASSERT_TRUE(spare);
    EXPECT_EQ(keyboard.keysymAt(*spare), 0u);
    EXPECT_EQ(keyboard.modifierBitsOf(*spare), 0);
}

TEST_F(X11KeyboardTest, TheWayBackFromAKeyCodeIsItsFirstKey) {
    const auto keyboard = X11Keyboard::load(connection->get());
    const xcb_setup_t* setup = xcb_get_setup(connection->get());
    int found = 0;
    for (int keycode = setup->min_keycode; keycode <= setup->max_keycode; ++keycode) {
        const auto key = keyboard.keyCodeAt(static_cast<xcb_keycode_t>(keycode));
        if (!key) {
            continue;
        }
        SCOPED_TRACE(keycode);
        const auto back = keyboard.keycodeOfKey(*key);
        ASSERT_TRUE(back);
        EXPECT_LE(*back, keycode);
        EXPECT_EQ(keyboard.keyCodeAt(*back), key);
        ++found;
    }
    EXPECT_GT(found, 50);
    EXPECT_EQ(keyboard.keycodeOfKey(100000), std::nullopt);
}

// Keys lent one after another never include a key the program reads by its place (F19's has no symbol),
// which would then read as the symbol lent to it.
TEST_F(X11KeyboardTest, NoSpareKeyIsOneTheProgramReads) {
    constexpr xcb_keycode_t f13Place = 191;
    std::vector<xcb_keycode_t> lent;
    auto keyboard = X11Keyboard::load(connection->get());
    for (auto spare = keyboard.spareKeycode(); spare && *spare >= f13Place; spare = keyboard.spareKeycode()) {
        SCOPED_TRACE(*spare);
        ASSERT_EQ(keyboard.keyCodeAt(*spare), std::nullopt);
        const std::vector<xcb_keysym_t> symbols(keyboard.keysymsPerKeycode(), XK_F30);
        xcb_change_keyboard_mapping(connection->get(), 1, *spare, keyboard.keysymsPerKeycode(),
                                    symbols.data());
        lent.push_back(*spare);
        keyboard = X11Keyboard::load(connection->get());
    }
    EXPECT_EQ(keyboard.keyCodeAt(197), 80) << "F19's place is still F19";
    for (const xcb_keycode_t keycode : lent) {
        const std::vector<xcb_keysym_t> none(keyboard.keysymsPerKeycode(), 0);
        xcb_change_keyboard_mapping(connection->get(), 1, keycode, keyboard.keysymsPerKeycode(), none.data());
    }
    if (!lent.empty()) {
        EXPECT_EQ(X11Keyboard::load(connection->get()).spareKeycode(), lent.front()) << "given back";
    }
}

} // namespace
} // namespace fw
