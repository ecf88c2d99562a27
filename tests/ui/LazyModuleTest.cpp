/*
 * Tests that a module file is loaded from the first listed folder containing it, that a failure to
 * load it or find an entry returns null and is logged once however often it is asked, and how an
 * executable's path gives the folders to search.
 */
#include "log/LazyModule.h"

#include "editor/views/ClipPlayer.h"
#include "log/EventLog.h"
#include "support/LogMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

TEST(LazyModule, LoadsFromTheFirstFolderThatHasItAndLogsAFailureOnce) {
    QTemporaryDir other;
    // A file with the module's name but no library in it. Listed before the built folder, it still
    // yields a failure: the search stops at the first folder that has the file.
    QFile fake(other.filePath(QString::fromLatin1(ClipPlayer::moduleFile)));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    const std::filesystem::path built = FW_MODULES_DIR;
    struct Case {
        const char* name;
        LazyModule::Folders folders;
        const char* entry;
        bool found;
        const char* logged; // the start of the one line logged, or none
    };
    const Case cases[] = {
        {"found after a folder without it", {"/nonexistent", built}, ClipPlayer::entryName, true, nullptr},
        {"no such entry",
         {built},
         "fwNoSuchEntry",
         false,
         "[modules] libfernwright-clip-player.so cannot be loaded ("},
        {"not a library",
         {other.path().toStdString(), built},
         ClipPlayer::entryName,
         false,
         "[modules] libfernwright-clip-player.so cannot be loaded ("},
        {"no folders",
         {},
         ClipPlayer::entryName,
         false,
         "[modules] libfernwright-clip-player.so cannot be loaded (the program's own folder is unknown)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log(
            std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none);
        LazyModule module(ClipPlayer::moduleFile, "no clips", log, c.folders);
        // Asking twice checks that the result repeats and that a failure is logged only once.
        for (int call = 0; call < 2; ++call) {
            EXPECT_EQ(module.entry<ClipPlayer::Entry>(c.entry) != nullptr, c.found);
        }
        if (c.logged == nullptr) {
            EXPECT_THAT(logMessages(log), IsEmpty());
        } else {
            // The one line names the module, gives a reason in parentheses, then the text passed
            // to the constructor.
            EXPECT_THAT(logMessages(log), ElementsAre(AllOf(StartsWith(c.logged), HasSubstr("): no clips"))));
        }
    }
}

TEST(LazyModule, LooksOnlyBesideAnExecutableItKnowsTheFullPathOf) {
    // "/opt/fw/bin/fernwright" gives its own folder first, then an absolute folder under
    // "/opt/fw/".
    const auto folders = LazyModule::foldersOf("/opt/fw/bin/fernwright");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "/opt/fw/bin");
    EXPECT_TRUE(folders[1].is_absolute());
    EXPECT_THAT(folders[1].string(), StartsWith("/opt/fw/"));
    // A bare name or an empty path gives no full path to start from, so no folders.
    EXPECT_THAT(LazyModule::foldersOf("fernwright"), IsEmpty());
    EXPECT_THAT(LazyModule::foldersOf(""), IsEmpty());
}

} // namespace
} // namespace fw
