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
    const std::string command = "desktop-file-validate '" + entry.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, n);
        }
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
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.registered());
    EXPECT_EQ(validated(entry), "");
    EXPECT_THAT(readFile(entry).value(), HasSubstr("\nExec=/usr/bin/fernwright\n"));

    ASSERT_TRUE(item.setEnabled(false));
    EXPECT_FALSE(item.registered());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(item.setEnabled(false)) << "nothing to remove is no failure";
}

TEST_F(LinuxLoginItemTest, TheProgramsPathIsQuotedAsAnExecLineNeeds) {
    struct Case {
        const char* path;
        const char* exec;
    };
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
        EXPECT_EQ(validated(entry), "");
    }
    const auto refused = LinuxLoginItem::entry("/opt/new\nline/fernwright");
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("control character"));
}

TEST_F(LinuxLoginItemTest, AnEntryTheUserHidIsNotRegisteredAndRegisteringReplacesIt) {
    temp.put(fs::path("config") / "autostart" / LinuxLoginItem::entryName,
             "[Desktop Entry]\nType=Application\nName=Fernwright\nExec=fernwright\nHidden=true\n");
    LinuxLoginItem item(folder, "/usr/bin/fernwright");
    EXPECT_FALSE(item.registered());
    ASSERT_TRUE(item.setEnabled(true));
    EXPECT_TRUE(item.registered());
    EXPECT_THAT(readFile(entry).value(), testing::Not(HasSubstr("Hidden")));
}

TEST(LinuxLoginItemFolderTest, TheFolderFollowsTheConfigurationHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(LinuxLoginItem::defaultFolder(), fs::path("/somewhere/config/autostart"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored, as the base directory rules say
    ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/root", 1);
    EXPECT_EQ(LinuxLoginItem::defaultFolder(), fs::path(::getenv("HOME")) / ".config" / "autostart");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace fw
