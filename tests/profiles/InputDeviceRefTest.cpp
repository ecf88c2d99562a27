/*
 * Checks which key InputDeviceRef chooses for matching devices, from its serial, its vendor and
 * product pair, or its name. Also checks that it writes back the members it read.
 */
#include "profiles/InputDeviceRef.h"

#include "RecordTesting.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(InputDeviceRef, MatchKeyPrefersSerialThenVendorAndProductThenName) {
    struct Case {
        const char* json;
        const char* key;
    };
    // An empty serial is skipped. The vendor and product pair is used when either of them is
    // nonzero, so 0:613 and -1:0 both qualify. When both are zero, or productID is absent even
    // with vendorID 1452, the name is used instead, and an absent name gives "n:".
    const Case cases[] = {
        {R"({"serial":"ABC","vendorID":1452,"productID":613,"name":"Mouse"})", "s:ABC"},
        {R"({"serial":"","vendorID":1452,"productID":613,"name":"Mouse"})", "vp:1452:613"},
        {R"({"vendorID":0,"productID":613})", "vp:0:613"},
        {R"({"vendorID":-1,"productID":0})", "vp:-1:0"},
        {R"({"vendorID":0,"productID":0,"name":"Mouse"})", "n:Mouse"},
        {R"({"vendorID":1452,"name":"Mouse"})", "n:Mouse"},
        {R"({"vendorID":1452})", "n:"},
        {"{}", "n:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(testing::read<InputDeviceRef>(c.json).matchKey(), c.key);
    }
}

TEST(InputDeviceRef, WritesBackWhatItRead) {
    const char* cases[] = {"{}", R"({"serial":"","vendorID":0,"productID":0,"name":"Magic Keyboard"})"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(testing::readAndWrite<InputDeviceRef>(text), Json::parse(text));
    }
    // A number in quotes is not accepted as an integer.
    EXPECT_EQ(testing::readError<InputDeviceRef>(R"({"vendorID":"1452"})"), "vendorID: expected an integer");
}

} // namespace
} // namespace fw
