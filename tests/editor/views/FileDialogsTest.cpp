#include "editor/views/QtFileDialogs.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(QtFileDialogs, OffersOnlyTheGivenEndingsOrAnyFile) {
    EXPECT_EQ(QtFileDialogs::nameFilter({}), QString());
    FilePanel panel;
    panel.suffixes = {"fwprofile"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.fwprofile)");
    panel.suffixes = {"json", "json5"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.json *.json5)");
}

} // namespace
} // namespace fw
