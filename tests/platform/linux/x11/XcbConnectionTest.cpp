/*
 * Tests the X connection wrapper against an X server supplied by the XServerSuite base. The first
 * test checks the connection's screen, root window, interned atoms and extension versions. The
 * second checks the error that open returns for a display it cannot reach. The third writes values
 * to a property on the root window with `put`, reads them back with `get`, and checks that each
 * property reader accepts only the expected type, format and length.
 */
#include "platform/linux/x11/XcbConnection.h"

#include "support/PrivateXServer.h"

#include <cstring>
#include <gtest/gtest.h>

namespace fw {
namespace {

class XcbConnectionTest : public XServerSuite<XcbConnectionTest> {
public:
    static XServerOptions serverOptions() { return {}; }

protected:
    // Caches the raw xcb handle from `connection` so the helpers and the direct xcb calls in the
    // tests can use it.
    void SetUpWithServer() override { c = connection->get(); }

    // Sets a property on the root window, for the readers to read back.
    void put(xcb_atom_t property, xcb_atom_t type, std::uint8_t format, const void* data,
             std::uint32_t items) {
        // Replace mode overwrites the whole value, so each put starts from a fresh property.
        // `items` counts elements of `format` bits, not bytes: 3 items at format 32 is 12 bytes.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, connection->root(), property, type, format, items,
                            data);
    }
    // Each call sends a new read request, so every check sees the most recent put or delete.
    XcbReply<xcb_get_property_reply_t> get(xcb_atom_t property) {
        return readProperty(c, connection->root(), property);
    }

    xcb_connection_t* c = nullptr;
};

TEST_F(XcbConnectionTest, KnowsItsScreenAtomsAndExtensions) {
    EXPECT_EQ(connection->screenNumber(), 0);
    EXPECT_NE(connection->root(), XCB_NONE);
    // Walks every Atom enumerator below Atom::count. Any name that failed to intern shows up as
    // XCB_NONE, and its index is streamed into the failure message.
    for (std::size_t a = 0; a < static_cast<std::size_t>(Atom::count); ++a) {
        EXPECT_NE(connection->atoms()[static_cast<Atom>(a)], XCB_NONE) << a;
    }
    ASSERT_TRUE(connection->randr());
    // Together with the next line, this pins the reported RandR version to exactly 1.5: at least
    // 1.5 but not 1.6.
    EXPECT_TRUE(connection->randr()->atLeast(1, 5));
    EXPECT_FALSE(connection->randr()->atLeast(1, 6));
    ASSERT_TRUE(connection->xinput());
    EXPECT_TRUE(connection->xinput()->atLeast(2, 2));
    ASSERT_TRUE(connection->xtest());
    EXPECT_FALSE(connection->broken());
}

TEST_F(XcbConnectionTest, AnUnreachableServerSaysWhy) {
    // Nothing is expected to listen on :4077, so open returns an error value rather than a
    // connection, and the message names the display.
    const auto none = XcbConnection::open(":4077");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(),
              "cannot connect to the X server :4077: the server cannot be reached or refused the connection");
    // A string that is not a display name also fails.
    EXPECT_FALSE(XcbConnection::open("no display"));
}

TEST_F(XcbConnectionTest, PropertyReadersCheckTypeFormatAndLength) {
    // Any interned atom serves as a scratch property name on the root window.
    const xcb_atom_t property = (*connection)[Atom::netWorkarea];
    const std::uint32_t numbers[] = {7, 8, 9};
    put(property, XCB_ATOM_CARDINAL, 32, numbers, 3);
    EXPECT_EQ(propertyValues32(get(property).get(), XCB_ATOM_CARDINAL),
              (std::vector<std::uint32_t>{7, 8, 9}));
    // cardinal returns only the first of the three values.
    EXPECT_EQ(cardinal(get(property).get()), 7u);
    // A type mismatch gives nullopt; the reader does not reinterpret CARDINAL data as WINDOW.
    EXPECT_EQ(propertyValues32(get(property).get(), XCB_ATOM_WINDOW), std::nullopt);
    EXPECT_EQ(windowProperty(get(property).get()), std::nullopt);

    put(property, XCB_ATOM_CARDINAL, 32, numbers, 0);
    // With zero items the vector reader returns an empty list, but cardinal returns nullopt
    // because there is no first value.
    EXPECT_EQ(propertyValues32(get(property).get(), XCB_ATOM_CARDINAL), std::vector<std::uint32_t>{});
    EXPECT_EQ(cardinal(get(property).get()), std::nullopt);

    put(property, XCB_ATOM_CARDINAL, 16, numbers, 2); // the right type in the wrong format
    EXPECT_EQ(cardinal(get(property).get()), std::nullopt);

    // The embedded NUL shows the difference between readers: propertyText stops at it and gives
    // "ab", while propertyBytes keeps all four bytes.
    const char text[] = {'a', 'b', '\0', 'c'};
    put(property, XCB_ATOM_STRING, 8, text, 4);
    EXPECT_EQ(propertyText(get(property).get(), XCB_ATOM_STRING), "ab");
    EXPECT_EQ(propertyBytes(get(property).get(), XCB_ATOM_STRING),
              (std::vector<std::uint8_t>{'a', 'b', 0, 'c'}));
    // The data is 8-bit, but a different declared type is still rejected.
    EXPECT_EQ(propertyText(get(property).get(), (*connection)[Atom::utf8String]), std::nullopt);
    EXPECT_EQ(propertyBytes(get(property).get(), XCB_ATOM_INTEGER), std::nullopt);

    const xcb_window_t root = connection->root();
    put(property, XCB_ATOM_WINDOW, 32, &root, 1);
    EXPECT_EQ(windowProperty(get(property).get()), root);

    // Once the property is deleted, every reader returns nullopt instead of an empty value.
    xcb_delete_property(c, root, property);
    EXPECT_EQ(cardinal(get(property).get()), std::nullopt);
    EXPECT_EQ(propertyText(get(property).get(), XCB_ATOM_STRING), std::nullopt);
}

} // namespace
} // namespace fw
