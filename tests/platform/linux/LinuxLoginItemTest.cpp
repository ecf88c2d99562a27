/*
 * Checks LinuxLoginItem, which writes an autostart desktop entry for the program in a given
 * folder, judges whether an existing entry counts as registered, and removes it. Each fixture
 * works in a temporary config/autostart folder and runs every written entry through
 * desktop-file-validate, skipping where that tool is absent. The cases cover quoting of the
 * program's path on the Exec line, which existing entries count, and how the default folder
 * follows XDG_CONFIG_HOME.
 */
#include "platform/linux/LinuxLoginItem.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The freedesktop validator's verdict on an entry: empty when it has nothing to say.
std::string validated(const fs::path& entry) {
    // The validator's stderr is merged into the pipe, so warnings as well as errors make the
    // result non-empty.
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, n);
        }
        // A nonzero or abnormal exit appends "(status N)", so a failing run that prints nothing
        // still differs from the empty, passing result.
        if (const int status = ::pclose(pipe); !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            output += "(status " + std::to_string(WEXITSTATUS(status)) + ")";
        }
    }
    return output;
}

class LinuxLoginItemTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
        }
    }
    TemporaryFolder temp;
    fs::path folder = temp / "config" / "autostart";
    fs::path entry = folder / LinuxLoginItem::entryName;
};

TEST_F(LinuxLoginItemTest, RegisteringWritesAValidEntryAndUnregisteringRemovesIt) {
    LinuxLoginItem item(folder, "/usr/bin/fernwright");
    EXPECT_FALSE(item.registered());
    // Enabling writes the entry, and it must then count as registered.
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.registered());
    EXPECT_EQ(validated(entry), "");
    EXPECT_THAT(readFile(entry).value(), HasSubstr("\nExec=/usr/bin/fernwright\n"));

    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.registered());
    EXPECT_FALSE(fs::exists(entry));
    // Disabling again, with no entry left, still reports success.
    EXPECT_TRUE(item.setEnabled(false)) << "nothing to remove is no failure";
}

TEST_F(LinuxLoginItemTest, TheProgramsPathIsQuotedAsAnExecLineNeeds) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // A space makes the whole value quoted. Inside the quotes $ and " each get a backslash, and
    // every backslash is then doubled, so $ ends as \\$ and a lone backslash ends as four. A % is
    // doubled to %%, and with nothing else to escape that path stays unquoted.
    const Case cases[] = {
        {"/opt/Fern wright/fernwright", R"(Exec="/opt/Fern wright/fernwright")"},
        {"/opt/$HOME/a\"b/fernwright", R"(Exec="/opt/\\$HOME/a\\"b/fernwright")"},
        {"/opt/back\\slash/fernwright", R"(Exec="/opt/back\\\\slash/fernwright")"},
        {"/opt/100%/fernwright", "Exec=/opt/100%%/fernwright"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LinuxLoginItem item(folder, c.path);
        ASSERT_TRUE(item.registerItem());
        EXPECT_THAT(readFile(entry).value(), HasSubstr(std::string("\n") + c.exec + "\n"));
        // The quoted and escaped value must read back as the same path.
        EXPECT_TRUE(item.registered()) << "reads back as this program";
        EXPECT_EQ(validated(entry), "");
    }
    // The static entry builder returns an error, not text, for a path that holds a newline.
    const auto refused = LinuxLoginItem::entry("/opt/new\nline/fernwright");
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("control character"));
}

// The switch shows on only for an entry that starts this program and is not switched off; turning it on
// writes the program's own entry over any other.
TEST_F(LinuxLoginItemTest, OnlyAnEntryThatStartsThisProgramAndIsOnCountsAndRegisteringReplacesAnyOther) {
    // The script is made executable so it can stand for the program both by its path and by its
    // bare name on the PATH.
    const fs::path program = temp.put(fs::path("bin") / "fernwright", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    struct Case {
        const char* name;
        std::string entry;
        bool registered;
    };
    const std::string head = "[Desktop Entry]\nType=Application\nName=Fernwright\n";
    // An entry counts only if the Exec in its [Desktop Entry] group names this program (by path,
    // quoted with arguments, or by a name the PATH resolves to it) and neither Hidden=true nor
    // X-GNOME-Autostart-enabled=false is set there; spaces around = are tolerated. The same keys
    // in another group change nothing.
    const Case cases[] = {
        {"its own", head + "Exec=" + program.string() + "\n", true},
        {"quoted, with arguments", head + "Exec=\"" + program.string() + "\" --quiet %u\n", true},
        {"by name on the PATH", head + "Exec=fernwright\n", true},
        {"another program", head + "Exec=/opt/elsewhere/fernwright\n", false},
        {"no Exec line", head, false},
        {"hidden", head + "Exec=fernwright\nHidden=true\n", false},
        {"switched off", head + "Exec=fernwright\nX-GNOME-Autostart-enabled=false\n", false},
        {"switched off, spaced", head + "Exec=fernwright\nX-GNOME-Autostart-enabled = false\n", false},
        {"switched on", head + "Exec=fernwright\nX-GNOME-Autostart-enabled=true\n", true},
        {"off in another group only",
         head + "Exec=fernwright\n[Desktop Action quit]\nExec=true\nX-GNOME-Autostart-enabled=false\n", true},
        {"Exec of another group only", "[Desktop Action quit]\nExec=fernwright\n", false},
    };
    const char* savedPath = std::getenv("PATH");
    const std::string keptPath = savedPath ? savedPath : "";
    ::setenv("PATH", ((temp / "bin").string() + ":" + keptPath).c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same entry file, and a fresh item reads it.
        temp.put(fs::path("config") / "autostart" / LinuxLoginItem::entryName, c.entry);
        LinuxLoginItem item(folder, program);
        EXPECT_EQ(item.registered(), c.registered);
        ASSERT_TRUE(item.setEnabled(true));
        EXPECT_TRUE(item.registered());
        if (!c.registered) {
            // An entry that did not count must be replaced byte for byte by the program's own
            // entry.
            EXPECT_EQ(readFile(entry).value(), LinuxLoginItem::entry(program).value()) << "rewritten";
            EXPECT_EQ(validated(entry), "");
        }
    }
    ::setenv("PATH", keptPath.c_str(), 1);
}

TEST(LinuxLoginItemFolderTest, TheFolderFollowsTheConfigurationHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    // An absolute XDG_CONFIG_HOME is used as the base, with autostart appended.
    EXPECT_EQ(LinuxLoginItem::defaultFolder(), fs::path("/somewhere/config/autostart"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored, as the base directory rules say
    ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/root", 1);
    // HOME is set above to its current value, or to /root if it had none, so this expectation
    // reads the same HOME the code does.
    EXPECT_EQ(LinuxLoginItem::defaultFolder(), fs::path(::getenv("HOME")) / ".config" / "autostart");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace fw
