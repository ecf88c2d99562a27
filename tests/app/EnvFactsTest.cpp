/*
 * Checks formatEnvFacts, which turns an install path, an optional version and a quarantine flag
 * into one line of key=value fields with the path last so that a path containing spaces stays
 * readable. It also checks envFacts, which describes the running test binary and hands back the
 * same string on every call.
 */
#include "app/EnvFacts.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(EnvFactsTest, TheLineDescribesTheInstallationWithThePathLast) {
    struct Case {
        std::string path;
        std::optional<std::string> version;
        bool quarantined;
        std::string line;
    };
    // The comparison is case-sensitive: "/applications/..." is not counted as in Applications, and
    // bare "/Applications" is not either. An AppTranslocation folder gives translocated=true, and
    // a missing version prints "?".
    const Case cases[] = {
        {"/Applications/Fernwright.app", "2.0", false,
         "v=2.0 inApplications=true translocated=false quarantined=false path=/Applications/Fernwright.app"},
        {"/private/var/folders/x/AppTranslocation/1234/d/Fernwright.app", "2.0", true,
         "v=2.0 inApplications=false translocated=true quarantined=true "
         "path=/private/var/folders/x/AppTranslocation/1234/d/Fernwright.app"},
        {"/applications/Fernwright.app", "2.0", false,
         "v=2.0 inApplications=false translocated=false quarantined=false path=/applications/Fernwright.app"},
        {"/Applications", std::nullopt, false,
         "v=? inApplications=false translocated=false quarantined=false path=/Applications"},
        {"/home/someone/My Apps/fernwright", "0.1.0", false,
         "v=0.1.0 inApplications=false translocated=false quarantined=false path=/home/someone/My "
         "Apps/fernwright"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(formatEnvFacts(c.path, c.version, c.quarantined), c.line);
    }
}

TEST(EnvFactsTest, ThisProcessIsDescribedByItsOwnPathOnce) {
    const std::string& facts = envFacts();
    // The same address on both calls shows the line is built once and kept, not rebuilt per call.
    EXPECT_EQ(&facts, &envFacts());
    // FW_VERSION joins the literal by string concatenation; the test binary is never in
    // Applications nor quarantined, so only the path's tail is left to check.
    EXPECT_TRUE(facts.starts_with("v=" FW_VERSION
                                  " inApplications=false translocated=false quarantined=false path=/"))
        << facts;
    EXPECT_TRUE(facts.ends_with("/fw_ui_tests")) << facts;
}

} // namespace
} // namespace fw
