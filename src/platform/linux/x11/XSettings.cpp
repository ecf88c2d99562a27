/*
 * Reads the double-click time that an XSETTINGS daemon publishes for the connection's screen. The
 * daemon is found as the owner of the screen's settings selection, and its settings property is
 * read as raw bytes. xsettingsInteger walks those bytes with a bounds-checked Reader to find one
 * named integer. The millisecond value is then turned into seconds.
 */
#include "platform/linux/x11/XSettings.h"

#include "platform/linux/x11/Xcb.h"
#include "platform/linux/x11/XcbConnection.h"

#include <fmt/format.h>
#include <string>

namespace fw {

namespace {

// The type byte that opens each setting; it decides how many bytes follow its value.
enum SettingType : std::uint8_t { integerSetting = 0, stringSetting = 1, colorSetting = 2 };

// Reads the settings' bytes front to back in the byte order they declare; every read checks its bounds and
// a reader that ran out stays failed.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes) {}

    bool ok() const { return ok_; }
    void setBigEndian(bool big) { big_ = big; }

    std::uint8_t card8() {
        const auto b = take(1);
        return b.empty() ? 0 : b[0];
    }
    std::uint16_t card16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t card32() { return static_cast<std::uint32_t>(number(4)); }
    std::string_view text(std::size_t length) {
        const auto b = take(length);
        skip(pad(length));
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
    void skip(std::size_t count) { take(count); }

private:
    // Padding up to the next multiple of four: a length of 5 pads 3, a length of 8 pads 0.
    static std::size_t pad(std::size_t n) { return (4 - n % 4) % 4; }

    std::uint64_t number(std::size_t size) {
        const auto b = take(size);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            // Little-endian bytes {0x34, 0x12} give 0x12 << 8, then 0x34 << 0, so 0x1234; a failed
            // take leaves the value 0.
            value |= std::uint64_t(big_ ? b[i] : b[b.size() - 1 - i]) << (8 * (b.size() - 1 - i));
        }
        return value;
    }

    std::span<const std::uint8_t> take(std::size_t count) {
        // Comparing what is left, rather than adding count to at_, cannot overflow, and at_ never
        // passes the end.
        if (!ok_ || bytes_.size() - at_ < count) {
            ok_ = false;
            return {};
        }
        const auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

// The selection a settings daemon owns for the connection's screen.
xcb_atom_t settingsSelection(const XcbConnection& connection) {
    // Screen 0 uses the atom the connection already holds; any other screen's name is interned on
    // each call.
    if (connection.screenNumber() == 0) {
        return connection[Atom::xsettingsS0];
    }
    return internAtom(connection.get(), fmt::format("_XSETTINGS_S{}", connection.screenNumber()));
}

} // namespace

// Answers none when the byte order is unknown, the bytes run out, the name is absent, or a setting
// of unknown type comes first; the first setting that matches wins.
std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> bytes, std::string_view name) {
    Reader in(bytes);
    const std::uint8_t order = in.card8();
    if (order > 1) {
        return std::nullopt; // LSBFirst is 0, MSBFirst 1
    }
    in.setBigEndian(order == 1);
    // The byte order is padded out to four bytes.
    in.skip(3);
    in.card32(); // serial
    const std::uint32_t count = in.card32();
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        const std::uint8_t type = in.card8();
        in.skip(1);
        const std::string_view settingName = in.text(in.card16());
        in.card32(); // last-change serial
        switch (type) {
        case integerSetting: {
            const auto value = static_cast<std::int32_t>(in.card32());
            if (in.ok() && settingName == name) {
                return value;
            }
            break;
        }
        case stringSetting:
            // A string's value is its 32-bit length, then its bytes padded to four.
            in.text(in.card32());
            break;
        case colorSetting:
            // A color is four 16-bit channels.
            in.skip(8);
            break;
        default:
            return std::nullopt; // an unknown type's length is unknown too
        }
    }
    return std::nullopt;
}

xcb_window_t xsettingsOwner(const XcbConnection& connection) {
    xcb_connection_t* c = connection.get();
    XcbReply<xcb_get_selection_owner_reply_t> owner{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, settingsSelection(connection)), nullptr)};
    // Without a reply, the screen counts as having no settings daemon.
    return owner ? owner->owner : XCB_NONE;
}

std::optional<double> xsettingsDoubleClickSeconds(const XcbConnection& connection) {
    const xcb_window_t owner = xsettingsOwner(connection);
    return owner != XCB_NONE ? xsettingsDoubleClickSeconds(connection, owner) : std::nullopt;
}

std::optional<double> xsettingsDoubleClickSeconds(const XcbConnection& connection, xcb_window_t owner) {
    const xcb_atom_t settings = connection[Atom::xsettingsSettings];
    const auto bytes =
        propertyBytes(readProperty(connection.get(), owner, settings, settings).get(), settings);
    const auto milliseconds = bytes ? xsettingsInteger(*bytes, "Net/DoubleClickTime") : std::nullopt;
    // A missing property, name or non-positive time gives none; 400 ms gives 0.4 seconds.
    if (!milliseconds || *milliseconds <= 0) {
        return std::nullopt;
    }
    return *milliseconds / 1000.0;
}

} // namespace fw
