/*
 * Tests the menu bar action against the FakeDesktop. Each test builds an application's menu tree,
 * presses a path through the fixture and reads back either the accessibility presses the
 * FakeDesktop journals or the single line the action logs. The fixture makes Editor frontmost with
 * a File menu that shows the lookup order and the failure messages. That menu holds two titles,
 * Zoom and zoom, that differ only in case, and Print, whose press fails with an accessibility
 * error.
 */
#include "actions/ActionsFixture.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MenuBarActuatorTest : public ActionsFixture {
protected:
    MenuBarActuatorTest() {
        pid = desktop.addApplication({.bundleId = "com.example.editor", .name = "Editor"});
        desktop.workspace().setFrontmost(pid);
        desktop.setMenuBar(pid, {{"File",
                                  {{"New"},
                                   {"Export..."},
                                   {"Close"},
                                   {"Print", {}, AXError::actionUnsupported},
                                   {"Zoom"},
                                   {"zoom"}}},
                                 {"View", {{"Enter Full Screen"}}}});
    }

    // With no separator given, the paths here split at " > ", and a path holding "|" stays one
    // whole segment; only "|" is ever passed as a separator.
    void press(std::string path, std::optional<std::string> separator = std::nullopt) {
        perform(ActOnMenubarAction{std::move(path), std::move(separator)});
    }

    // Keeps only the "ax.perform" entries, so reads of the menu tree never appear in the expected
    // lists.
    Journal pressed() const { return desktop.journal("ax.perform"); }
};

// "Export…" finds "Export..." only through the ellipsis being normalised, and "file > NEW" finds
// New only through case folding. All three press and nothing is logged.
TEST_F(MenuBarActuatorTest, FindsItemsExactlyOrForgivingly) {
    press("File > Export…");
    press("View|Enter Full Screen", "|");
    press("file > NEW");
    EXPECT_THAT(pressed(), ElementsAre("ax.perform menu:File/Export... AXPress",
                                       "ax.perform menu:View/Enter Full Screen AXPress",
                                       "ax.perform menu:File/New AXPress"));
    EXPECT_THAT(logged(), IsEmpty());
}

// "zoom" matches the later item exactly, so it wins over the earlier Zoom. "ZOOM" matches neither
// exactly and falls back to the first forgiving match, Zoom.
TEST_F(MenuBarActuatorTest, TheExactPassComesFirstThenTheFirstForgivingMatch) {
    press("File > zoom");
    press("File > ZOOM");
    EXPECT_THAT(pressed(),
                ElementsAre("ax.perform menu:File/zoom AXPress", "ax.perform menu:File/Zoom AXPress"));
}

TEST_F(MenuBarActuatorTest, APathOfOneSegmentPressesTheMenuBarItem) {
    press("View");
    EXPECT_THAT(pressed(), ElementsAre("ax.perform menu:View AXPress"));
}

// Each case must add exactly one log line, counted before and after the press. Without "|" as
// separator the first path is one unknown top-level title. A third segment under the leaf Close is
// reported as not a submenu. " > " and "" with "|" give only empty segments, so both count as an
// empty menu path.
TEST_F(MenuBarActuatorTest, EveryFailureIsOneLine) {
    struct Case {
        std::string path;
        std::optional<std::string> separator;
        std::string line;
    };
    const Case cases[] = {
        {"View|Enter Full Screen", std::nullopt,
         "Act on Menubar: no menu item “View|Enter Full Screen” in Editor — available: File, View"},
        {"File > Close > Now", std::nullopt, "Act on Menubar: “File › Close” is not a submenu in Editor"},
        {"File > Open", std::nullopt,
         "Act on Menubar: no menu item “Open” under “File” in Editor — available: New, Export..., Close, "
         "Print, "
         "Zoom, zoom"},
        {"File > Print", std::nullopt,
         "Act on Menubar: couldn't press “File › Print” in Editor (AX error -25206)"},
        {" > ", std::nullopt, "Act on Menubar: empty menu path"},
        {"", "|", "Act on Menubar: empty menu path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = logged().size();
        press(c.path, c.separator);
        ASSERT_EQ(logged().size(), before + 1);
        EXPECT_EQ(logged().back(), c.line);
    }
}

// The untitled item is left out of the hint, so A to H fill the eight places and "…" stands in for
// I.
TEST_F(MenuBarActuatorTest, TheHintListsEightTitlesAtMost) {
    std::vector<FakeMenuItem> items;
    for (const char* title : {"A", "B", "", "C", "D", "E", "F", "G", "H", "I"}) {
        items.push_back({title});
    }
    desktop.setMenuBar(pid, {{"Go", items}});
    press("Go > Z");
    EXPECT_EQ(logged().back(),
              "Act on Menubar: no menu item “Z” under “Go” in Editor — available: A, B, C, D, E, "
              "F, G, H, …");
}

// The first two reads each fail once, with different errors, and give different lines. The emptied
// menu bar then reads fine but has no top-level items to match "File" against.
TEST_F(MenuBarActuatorTest, AMenuBarThatCannotBeReadIsNamedWithItsApplication) {
    desktop.fail("ax.get app100 AXMenuBar", AXError::cannotComplete, 1);
    press("File > New");
    desktop.fail("ax.get app100 AXMenuBar", AXError::attributeUnsupported, 1);
    press("File > New");
    desktop.setMenuBar(pid, {});
    press("File > New");
    EXPECT_THAT(logged(),
                ElementsAre("Act on Menubar: can't read Editor's menu bar (is Accessibility enabled for "
                            "Fernwright?)",
                            "Act on Menubar: Editor has no native menu bar",
                            "Act on Menubar: “” has no items in Editor"));
}

// With no name the application is called "the frontmost app" or "app". With nothing frontmost no
// menu bar is read at all.
TEST_F(MenuBarActuatorTest, WithoutANameOrAnOwnerTheMessagesSaySo) {
    const ProcessId nameless = desktop.addApplication({.bundleId = "com.example.nameless"});
    desktop.workspace().setFrontmost(nameless);
    press("File");
    desktop.setMenuBar(nameless, {{"Edit"}});
    press("File");
    desktop.workspace().setFrontmost(std::nullopt);
    press("File");
    EXPECT_THAT(logged(), ElementsAre("Act on Menubar: the frontmost app has no native menu bar",
                                      "Act on Menubar: no menu item “File” in app — available: Edit",
                                      "Act on Menubar: no frontmost app owns the menu bar"));
}

TEST_F(MenuBarActuatorTest, TheMenuBarIsThatOfItsOwnerNotOfTheFrontmostApplication) {
    const ProcessId other = desktop.addApplication({.bundleId = "com.example.other", .name = "Other"});
    desktop.setMenuBar(other, {{"Other", {{"Thing"}}}});
    desktop.workspace().setMenuBarOwner(other);
    press("Other > Thing");
    EXPECT_THAT(pressed(), ElementsAre("ax.perform menu:Other/Thing AXPress"));
}

// Going through the action runner only queues the walk: the journal stays empty until the main
// queue runs its pending work.
TEST_F(MenuBarActuatorTest, TheWalkRunsOnTheMainQueue) {
    actions.run({ActOnMenubarAction{"File > New", std::nullopt}}, std::nullopt, std::nullopt, "key");
    EXPECT_THAT(desktop.journal(), IsEmpty());
    mainQueue.runPending();
    EXPECT_THAT(pressed(), ElementsAre("ax.perform menu:File/New AXPress"));
}

// Normalising lower-cases, drops accents, trims white space and turns a newline into one space. It
// strips a trailing "…" and then a trailing "...". For "Export...…" both go, leaving "export"; for
// "Export…..." the "…" is not last, so only "..." goes.
TEST(MenuBarActuator, NormalizesCaseAccentsEllipsesAndSpaces) {
    for (const char* title :
         {"Export…", "Export...", "export", " EXPORT ", "Export … ", "Éxport\t", "Export...…"}) {
        SCOPED_TRACE(title);
        EXPECT_EQ(MenuBarActuator::normalize(title), "export");
    }
    EXPECT_EQ(MenuBarActuator::normalize("Line\nBreak"), "line break");
    // The ellipsis character goes before the three dots, once and for all.
    EXPECT_EQ(MenuBarActuator::normalize("Export…..."), "export…");
}

} // namespace
} // namespace fw
