/*
 * Tests dispatch, which picks one of four modes by the exact first argument, passes it an operand
 * from the second argument, and returns that mode's status, or 2 with a usage line when the
 * operand is missing or the export fails. ModeRecorder supplies the modes as lambdas that record
 * which one ran and with what, and return distinct statuses. It also tests hasDebugSwitch and
 * commandLineArguments.
 */
#include "app/ProcessEntry.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fw {
namespace {

// Modes that note what ran with which operand and answer a fixed status.
struct ModeRecorder {
    // Stays empty when no mode ran, as when a usage line is printed instead.
    std::string ran;
    bool exportSucceeds = true;

    // Statuses 40, 41 and 43 tell which mode's status dispatch passed back.
    EntryModes modes() {
        return {
            .launchApplication = [this] { return note("launch", 40); },
            .keyEcho =
                [this](const std::filesystem::path& log) { return note("key-echo " + log.string(), 41); },
            .exportIconset =
                [this](const std::filesystem::path& folder, bool document) {
                    // The 0 from note is dropped: the export mode answers only success or failure.
                    note((document ? "doc-iconset " : "iconset ") + folder.string(), 0);
                    return exportSucceeds;
                },
            .record = [this](const std::filesystem::path& out) { return note("record " + out.string(), 43); },
        };
    }
    int note(std::string what, int status) {
        ran = std::move(what);
        return status;
    }
};

TEST(ProcessEntryTest, TheFirstArgumentChoosesTheModeAndItsStatus) {
    const std::string iconsetUsage = "usage: Fernwright --export-iconset|--export-doc-iconset <dir>\n";
    const std::string recordUsage = "usage: Fernwright record <output.json>\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string ran;
        int status;
        std::string err;
    };
    // Matching is exact, case-sensitive and on the first argument only: "--KEY-ECHO", "Record", ""
    // and a leading "--debug" all launch. The second argument is taken as the operand as it
    // stands, even "--debug", and any further arguments are ignored.
    const Case cases[] = {
        {{}, "launch", 40, ""},
        {{"--debug"}, "launch", 40, ""},
        {{"--debug", "--key-echo"}, "launch", 40, ""},
        {{"-psn_0_12345"}, "launch", 40, ""},
        {{"--KEY-ECHO"}, "launch", 40, ""},
        {{"Record", "x.json"}, "launch", 40, ""},
        {{""}, "launch", 40, ""},
        {{"--key-echo"}, "key-echo /tmp/quillbramble-key-echo.log", 41, ""},
        {{"--key-echo", "--debug"}, "key-echo --debug", 41, ""},
        {{"--key-echo", "/var/tmp/echo.log", "extra"}, "key-echo /var/tmp/echo.log", 41, ""},
        {{"--export-iconset", "out/App.iconset"}, "iconset out/App.iconset", 0, ""},
        {{"--export-doc-iconset", "Doc.iconset", "--debug"}, "doc-iconset Doc.iconset", 0, ""},
        {{"--export-iconset"}, "", 2, iconsetUsage},
        {{"--export-doc-iconset"}, "", 2, iconsetUsage},
        {{"record", "seq.json"}, "record seq.json", 43, ""},
        {{"record"}, "", 2, recordUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // A fresh recorder and error stream for each case, so no result carries over.
        ModeRecorder recorder;
        std::ostringstream err;
        EXPECT_EQ(dispatch(c.arguments, recorder.modes(), err), c.status);
        EXPECT_EQ(recorder.ran, c.ran);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(ProcessEntryTest, AFailedExportPrintsTheUsageLine) {
    ModeRecorder recorder;
    recorder.exportSucceeds = false;
    std::ostringstream err;
    // The mode runs and its failure still gives status 2 with the same usage line as a missing
    // folder.
    EXPECT_EQ(dispatch({"--export-doc-iconset", "/proc/nope"}, recorder.modes(), err), 2);
    EXPECT_EQ(recorder.ran, "doc-iconset /proc/nope");
    EXPECT_EQ(err.str(), "usage: Fernwright --export-iconset|--export-doc-iconset <dir>\n");
}

TEST(ProcessEntryTest, DebugIsASwitchWhereverItStands) {
    EXPECT_FALSE(hasDebugSwitch({}));
    EXPECT_TRUE(hasDebugSwitch({"--debug"}));
    EXPECT_TRUE(hasDebugSwitch({"record", "x.json", "--debug"}));
    // Only an exact "--debug" counts, anywhere in the list.
    EXPECT_FALSE(hasDebugSwitch({"--Debug", "--debug=1"}));

    const char* argv[] = {"/usr/bin/fernwright", "record", "x.json"};
    // The first argv entry, the program's own path, is dropped, so argc 1 gives no arguments.
    EXPECT_EQ(commandLineArguments(3, argv), (std::vector<std::string>{"record", "x.json"}));
    EXPECT_TRUE(commandLineArguments(1, argv).empty());
}

} // namespace
} // namespace fw
