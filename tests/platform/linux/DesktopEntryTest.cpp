/*
 * Tests DesktopEntry::read, which parses the text of a desktop entry file. value() returns the
 * keys of the main group, and command() splits its Exec line into argument words. This includes
 * quoting, escapes, doubled percent signs and the dropping of unquoted field codes.
 */
#include "platform/linux/DesktopEntry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAreArray;

TEST(DesktopEntryTest, TheCommandIsTheExecLinesWordsAsALauncherWouldSplitThem) {
    const struct {
        const char* name;
        const char* exec;
        std::vector<std::string> command;
    } cases[] = {
        {"plain words", "notes --new-window", {"notes", "--new-window"}},
        {"field codes left out", "notes %U --profile %f", {"notes", "--profile"}},
        {"a quoted field code is an argument", R"(notes "%U")", {"notes", "%U"}},
        {"quoted spaces and escapes",
         R"("/opt/My Notes/notes" "say \"hi\"")",
         {"/opt/My Notes/notes", "say \"hi\""}},
        {"double percent", "notes --at 100%% %%u", {"notes", "--at", "100%", "%u"}},
        {"string escapes of the value",
         R"(notes\sfirst --dir C:\\data)",
         {"notes", "first", "--dir", R"(C:\data)"}},
        {"spaces around", "   notes    a  ", {"notes", "a"}},
    };
    for (const auto& c : cases) {
        // Each case is wrapped in a minimal main group, so only the Exec line differs between
        // cases.
        const auto entry = DesktopEntry::read(std::string("[Desktop Entry]\nExec=") + c.exec + "\n");
        EXPECT_THAT(entry.command(), ElementsAreArray(c.command)) << c.name;
    }
}

TEST(DesktopEntryTest, OnlyTheMainGroupsKeysCountAndCommentsAndBlankLinesAreSkipped) {
    // Exec appears only in a comment line and in an action group, so the main group has none.
    const auto entry = DesktopEntry::read("# Exec=commented\n"
                                          "[Desktop Entry]\n"
                                          "\tType = Application \n"
                                          "\n"
                                          "Name=Notes\n"
                                          "[Desktop Action new]\n"
                                          "Exec=notes --new\n"
                                          "Name=New note\n");
    // Spaces and the tab around the key and the value are trimmed.
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Notes");
    EXPECT_EQ(entry.value("Exec"), std::nullopt);
    // With no Exec in the main group, the command is empty.
    EXPECT_TRUE(entry.command().empty());
}

} // namespace
} // namespace fw
