/*
 * Exercises LinuxUserDefaults, which keeps typed values in a JSON file inside a temporary folder
 * and is opened again and again to stand for separate runs of the program. The fixture's open
 * builds a new instance on the same file and log, stored parses the file as it is on disk, and
 * logged answers the log's entries. The tests cover kinds that do not convert into one another,
 * removal that keeps hand-written members, unreadable files moved aside under numbered names,
 * refusal of non-finite numbers, and how set and store differ when writing fails.
 */
#include "platform/linux/LinuxUserDefaults.h"

#include "base/FileIo.h"
#include "base/JsonText.h"
#include "log/EventLog.h"
#include "support/QuietStdout.h"
#include "support/TemporaryFolder.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>

namespace fw {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class LinuxUserDefaultsTest : public testing::Test {
protected:
    std::unique_ptr<LinuxUserDefaults> open() { return std::make_unique<LinuxUserDefaults>(file, log); }
    // Both value() calls throw if the file is missing or is not JSON, so the test fails instead of
    // comparing.
    Json stored() const { return parseJson(readFile(file).value()).value(); }
    std::vector<std::string> logged() const { return log.snapshot(); }

    QuietStdout quiet;
    TemporaryFolder folder;
    // The file sits two folders deep, so a write must create those folders; one test blocks this
    // by putting a plain file named config in their place.
    std::filesystem::path file = folder / "config" / "fernwright" / "defaults.json";
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }};
};

TEST_F(LinuxUserDefaultsTest, KindsStayApartAcrossRuns) {
    {
        auto defaults = open();
        EXPECT_EQ(defaults->value("engineEnabled"), std::nullopt);
        defaults->set("engineEnabled", false);
        defaults->set("onboardingLastStep", std::string("bindingRow"));
        defaults->set("count", 3.0);
        defaults->set("flagAsText", std::string("true"));
    }
    auto defaults = open();
    EXPECT_EQ(defaults->boolean("engineEnabled"), false);
    EXPECT_EQ(defaults->text("onboardingLastStep"), "bindingRow");
    EXPECT_EQ(defaults->number("count"), 3.0);
    // The text "true" does not read as a boolean, and the number 3.0 does not either: each getter
    // answers only its own kind.
    EXPECT_EQ(defaults->boolean("flagAsText"), std::nullopt);
    EXPECT_EQ(defaults->text("flagAsText"), "true");
    EXPECT_EQ(defaults->boolean("count"), std::nullopt);
    EXPECT_EQ(stored(), Json::parse(R"({"count":3.0,"engineEnabled":false,"flagAsText":"true",
                                        "onboardingLastStep":"bindingRow"})"));
    EXPECT_THAT(logged(), IsEmpty());
}

TEST_F(LinuxUserDefaultsTest, RemoveForgetsAndHandWrittenMembersOfOtherKindsSurviveAChange) {
    // The file is written by hand with an array, a null and a boolean. The first two read as
    // nullopt, yet removing "old" rewrites the file and keeps both of them.
    folder.put(file.lexically_relative(folder.path()), R"({"list": [1, 2], "n": null, "old": true})");
    auto defaults = open();
    EXPECT_EQ(defaults->value("list"), std::nullopt);
    EXPECT_EQ(defaults->value("n"), std::nullopt);
    defaults->remove("old");
    EXPECT_EQ(defaults->value("old"), std::nullopt);
    EXPECT_EQ(stored(), Json::parse(R"({"list": [1, 2], "n": null})"));
}

TEST_F(LinuxUserDefaultsTest, EachUnreadableFileIsKeptAsideAndNoneOverwritesAnother) {
    struct Case {
        const char* content;
        const char* aside;
    };
    // Successive unreadable files are set aside as .unreadable, .unreadable-2 and .unreadable-3.
    // Valid JSON that is not an object, such as "[true]", counts as unreadable, and so does an
    // empty file.
    const Case cases[] = {{"{not json", ".unreadable"}, {"[true]", ".unreadable-2"}, {"", ".unreadable-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        folder.put(file.lexically_relative(folder.path()), c.content);
        auto defaults = open();
        EXPECT_EQ(readFile(file.string() + c.aside).value(), c.content);
        // Opening moves the bad file aside, so the next set writes a new file holding only the new
        // value.
        EXPECT_FALSE(std::filesystem::exists(file));
        defaults->set("engineEnabled", true);
        EXPECT_EQ(stored(), Json::parse(R"({"engineEnabled": true})"));
        EXPECT_THAT(logged().back(), HasSubstr("Preferences: cannot read " + file.string()));
        EXPECT_THAT(logged().back(), HasSubstr("kept as " + file.string() + c.aside + ","));
    }
    // Later unreadable files did not overwrite the first copy set aside.
    EXPECT_EQ(readFile(file.string() + ".unreadable").value(), "{not json");
}

TEST_F(LinuxUserDefaultsTest, ANumberThatIsNotFiniteIsRefused) {
    auto defaults = open();
    defaults->set("n", 1.5);
    // NaN is refused: the earlier 1.5 stays in memory and on disk, and the refusal adds exactly
    // one log entry.
    defaults->set("n", std::nan(""));
    EXPECT_EQ(defaults->number("n"), 1.5);
    EXPECT_EQ(stored(), Json::parse(R"({"n": 1.5})"));
    EXPECT_THAT(logged(), ElementsAre(HasSubstr("Preferences: \"n\" not stored: not a finite number")));
}

// set keeps what the program itself notes (how far the tour got) for this run at least; store, for what a
// person chose, changes nothing that cannot be kept.
TEST_F(LinuxUserDefaultsTest, AFailedWriteIsLoggedAndOnlySetLetsTheValueHoldForThisRun) {
    // A plain file at "config" keeps the defaults folder from being created, so every write fails.
    folder.put("config", "a file where the folder should be");
    auto defaults = open();
    defaults->set("engineEnabled", false);
    EXPECT_EQ(defaults->boolean("engineEnabled"), false);
    EXPECT_THAT(logged(), ElementsAre(HasSubstr("Preferences: cannot")));

    // store answers an error and keeps nothing in memory. Its failure adds the second log entry.
    const auto stored = defaults->store("logRawTouches", true);
    ASSERT_FALSE(stored);
    EXPECT_THAT(stored.error(), HasSubstr("cannot write"));
    EXPECT_EQ(defaults->value("logRawTouches"), std::nullopt);
    EXPECT_EQ(defaults->boolean("engineEnabled"), false) << "what held before still holds";
    EXPECT_EQ(logged().size(), 2u);
    EXPECT_FALSE(defaults->store("n", std::nan("")));
}

TEST_F(LinuxUserDefaultsTest, StoreKeepsTheValueAcrossRuns) {
    // Each open() here makes a temporary that ends with its statement, so the second one can only
    // find the value in the file.
    ASSERT_TRUE(open()->store("automaticallyCheckForUpdates", true));
    EXPECT_EQ(open()->boolean("automaticallyCheckForUpdates"), true);
    EXPECT_THAT(logged(), IsEmpty());
}

} // namespace
} // namespace fw
