/*
 * Builds _XSETTINGS_SETTINGS property bytes in either byte order, one setting per chained call,
 * and checks what xsettingsInteger reads from them. The tests show it finding integer settings
 * past text and colour ones, and giving nothing for a text setting, an unknown name, empty bytes,
 * or cut or corrupted bytes.
 */
#include "platform/linux/x11/XSettings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fw {
namespace {

// Writes an _XSETTINGS_SETTINGS property's bytes in either byte order.
class SettingsBytes {
public:
    // The count is written as given, not from the settings appended later, so a test can claim
    // more settings than the bytes hold.
    explicit SettingsBytes(bool bigEndian, std::uint32_t count)
        : big_(bigEndian) {
        bytes.push_back(big_ ? 1 : 0);
        // The order byte is padded with zeros to four bytes, so the serial and the count end the
        // header at byte 12.
        bytes.resize(4, 0);
        card32(17); // serial
        card32(count);
    }
    SettingsBytes& integer(const std::string& name, std::int32_t value) {
        head(0, name);
        card32(static_cast<std::uint32_t>(value));
        return *this;
    }
    SettingsBytes& text(const std::string& name, const std::string& value) {
        head(1, name);
        card32(static_cast<std::uint32_t>(value.size()));
        padded(value);
        return *this;
    }
    SettingsBytes& color(const std::string& name) {
        head(2, name);
        // A colour's eight value bytes are filled with an arbitrary byte, so only a reader that
        // skips them reaches the settings after it.
        bytes.resize(bytes.size() + 8, 0xEE);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    // Each setting starts with a type byte, a zero byte, a two-byte name length, the padded name
    // and a four-byte serial.
    void head(std::uint8_t type, const std::string& name) {
        bytes.push_back(type);
        bytes.push_back(0);
        number(name.size(), 2);
        padded(name);
        card32(3); // last-change serial
    }
    void padded(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        // Pads to a multiple of four: a 19-byte name gets (4 - 3) % 4 = 1 zero byte, and an 8-byte
        // name gets none.
        bytes.resize(bytes.size() + (4 - s.size() % 4) % 4, 0);
    }
    void card32(std::uint32_t v) { number(v, 4); }
    void number(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) {
            // With size 4, big-endian starts at shift 24 (most significant byte first), and
            // little-endian starts at shift 0.
            const int shift = 8 * (big_ ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    bool big_;
};

TEST(XSettingsTest, FindsAnIntegerSettingPastOthersInEitherByteOrder) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const auto bytes = SettingsBytes(big, 4)
                               .text("Net/ThemeName", "Adwaita")
                               .color("Gtk/Color")
                               .integer("Net/CursorBlinkTime", 1200)
                               .integer("Net/DoubleClickTime", 400)
                               .bytes;
        EXPECT_EQ(xsettingsInteger(bytes, "Net/DoubleClickTime"), 400);
        EXPECT_EQ(xsettingsInteger(bytes, "Net/CursorBlinkTime"), 1200);
        EXPECT_EQ(xsettingsInteger(bytes, "Net/ThemeName"), std::nullopt); // a string
        EXPECT_EQ(xsettingsInteger(bytes, "Net/DoubleClick"), std::nullopt);
    }
}

TEST(XSettingsTest, MalformedBytesGiveNothing) {
    const auto good = SettingsBytes(false, 1).integer("Net/DoubleClickTime", 400).bytes;
    auto cut = good;
    cut.pop_back();
    auto tooMany = SettingsBytes(false, 2).integer("Net/DoubleClickTime", 400).bytes;
    auto unknownOrder = good;
    unknownOrder[0] = 2;
    auto unknownType = SettingsBytes(false, 2).integer("Other", 1).integer("Net/DoubleClickTime", 400).bytes;
    unknownType[12] = 7; // the first setting's type
    auto hugeName = good;
    // In little-endian bytes, 14 and 15 are the name length's low and high bytes, so the length
    // becomes 65535.
    hugeName[14] = 0xFF; // the name's length, past the end
    hugeName[15] = 0xFF;

    EXPECT_EQ(xsettingsInteger(good, "Net/DoubleClickTime"), 400);
    EXPECT_EQ(xsettingsInteger(tooMany, "Net/DoubleClickTime"), 400); // found before the count runs out
    for (const auto* bytes : {&cut, &unknownOrder, &unknownType, &hugeName}) {
        EXPECT_EQ(xsettingsInteger(*bytes, "Net/DoubleClickTime"), std::nullopt);
    }
    EXPECT_EQ(xsettingsInteger({}, "Net/DoubleClickTime"), std::nullopt);
}

} // namespace
} // namespace fw
