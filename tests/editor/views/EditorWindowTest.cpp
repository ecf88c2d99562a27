/*
 * Tests of the editor window and its controller, each on EditorWindowRig's real profile library
 * with fake desktop, menus and dialogs. A test usually writes profiles with twoProfiles() or
 * put(), shows the editor with shown(), edits through renameFirst(), and presses controls by
 * object name. It then calls settle() so alerts queued behind the state's notification reach the
 * fake dialogs. Dialog answers are queued beforehand with answerNext(), as a button index or -1
 * for a window closed by the window manager. The shared state is the controller's window and
 * EditorState: kept while the edits are unsaved, dropped on a clean close and built afresh at the
 * next showing.
 */
#include "EditorWindowRig.h"
#include "base/FileIo.h"
#include "editor/sheets/GridEditorSheet.h"
#include "editor/sheets/HUDEditorSheet.h"
#include "editor/sheets/ProfileManagerSheet.h"
#include "editor/sheets/TabWalk.h"
#include "editor/views/BandButton.h"
#include "editor/views/EditorView.h"
#include "editor/views/ElidedNote.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <gmock/gmock.h>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Empty fixture: it gives these tests their own suite name over everything EditorWindowRig sets
// up.
class EditorWindowTest : public EditorWindowRig {};

TEST_F(EditorWindowTest, OpensCentredAtItsFirstSizeAndNeverShrinksBelowItsMinimum) {
    twoProfiles();
    // No state exists until the editor is first shown; shown() builds it and returns it.
    EXPECT_EQ(controller.state(), nullptr);
    EXPECT_EQ(shown().currentProfileID(), "work");
    EditorWindow& window = *controller.window();
    EXPECT_EQ(window.windowTitle(), "Fernwright — Profile Editor");
    // This is the view, not the window: EditorWindowPlacement below counts the menu bar on top of
    // these 840 pixels.
    EXPECT_EQ(window.view().size(), QSize(1000, 840));
    // Centred, give or take the frame the window manager draws around it.
    const QPoint offCentre =
        window.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // The sum of the horizontal and vertical offsets between the window's centre and the free
    // area's centre, allowed up to 8 pixels.
    EXPECT_LE(offCentre.manhattanLength(), 8);
    EXPECT_EQ(window.view().tab(), EditorTab::bindings);
    // Each dimension stops at its own minimum: 920 × 800 exactly is allowed.
    const std::pair<QSize, QSize> drags[] = {{{700, 900}, {920, 900}},
                                             {{1200, 500}, {1200, 800}},
                                             {{919, 799}, {920, 800}},
                                             {{920, 800}, {920, 800}}};
    // Each pair is a proposed size and what the window keeps: 700 × 900 clamps the width alone to
    // 920, 1200 × 500 the height alone to 800, and 919 × 799 clamps both.
    for (const auto& [proposed, allowed] : drags) {
        window.resize(proposed);
        EXPECT_EQ(window.size(), allowed);
    }
}

// placement() is a static calculation on a free screen area and a menu height, so it is tested
// without showing a window.
TEST(EditorWindowPlacement, OnASmallScreenTheWholeWindowFitsWhatTheScreenLeavesFree) {
    constexpr int menu = 22;
    // The window's first size counts the 22-pixel menu bar above the view's 1000 × 840, and its
    // least size 920 × 800 likewise.
    const QSize first(1000, 840 + menu);
    const QSize least(920, 800 + menu);
    // Room kept for the frame the window manager draws. The second case names 1016 × 910 as the
    // first size plus this frame, which makes it 16 × 48.
    const QSize frame = EditorWindow::frameAllowance;
    struct Case {
        const char* name;
        QRect area;
        QSize minimum;
        QSize size;
    };
    // The laptop's 740-pixel height less the 48 of the frame leaves 692, under the least height,
    // so both the minimum and the size drop to 692. Its width has room, so the first width of 1000
    // stays. At 800 × 600 both dimensions shrink to the area less the frame: 784 × 552.
    const Case cases[] = {
        {"roomy desktop", {0, 0, 1920, 1176}, least, first},
        {"exactly the first size and its frame", {0, 0, 1016, 910}, least, first},
        {"one pixel short of it", {0, 0, 1015, 909}, least, first - QSize(1, 1)},
        {"a 1366 × 768 laptop under a 28-pixel panel", {0, 28, 1366, 740}, {920, 692}, {1000, 692}},
        {"smaller than the minimum both ways", {0, 0, 800, 600}, {784, 552}, {784, 552}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorWindow::Placement placed = EditorWindow::placement(c.area, menu);
        EXPECT_EQ(placed.minimum, c.minimum);
        EXPECT_EQ(placed.size, c.size);
        // The outer rectangle is the top-left placement() chose plus the content size plus the
        // frame allowance.
        const QRect window(placed.topLeft, placed.size + frame);
        EXPECT_TRUE(c.area.contains(window)) << "frame and all inside the free area";
    }
}

TEST_F(EditorWindowTest, ADirtyCloseKeepsTheWindowAndItsEditsACleanCloseLetsThemGo) {
    twoProfiles();
    shown();
    EditorWindow* first = controller.window();
    renameFirst("Mail");
    first->view().setTab(EditorTab::settings);
    // The close is accepted and the window hides, yet the controller keeps the same window object
    // because the editor is dirty.
    ASSERT_TRUE(first->close());
    EXPECT_FALSE(first->isVisible());
    ASSERT_EQ(controller.window(), first);

    // Meanwhile the file changes on disk: the unsaved edits win, nothing is reloaded.
    put("work", ProfileJson::profile("Work"));
    // Showing a dirty editor again does not read the changed file, so the renamed binding and the
    // settings tab survive.
    EXPECT_EQ(shown().bindings().at(0).name, "Mail");
    EXPECT_EQ(controller.window(), first);
    EXPECT_EQ(first->view().tab(), EditorTab::settings);
    EXPECT_TRUE(first->isVisible());

    // Reverting makes it clean; now a close lets both go and the next showing starts afresh from disk.
    click("revertButton");
    // Revert reads the file as it is now on disk, which put() just emptied of bindings.
    EXPECT_TRUE(controller.state()->bindings().empty());
    // Now clean, the close makes the controller drop both its state and its window.
    first->close();
    EXPECT_EQ(controller.state(), nullptr);
    EXPECT_EQ(controller.window(), nullptr);
    // Runs the pending deferred deletion of the closed window before a new one is built, so the
    // next show is a fresh window on the default tab.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(0);
    controller.show();
    EXPECT_EQ(controller.window()->view().tab(), EditorTab::bindings);
}

// "Edit Profile…" in the tray menu, the tour and an opened profile file all show the editor: minimised, it
// must come back rather than stay in the taskbar.
TEST_F(EditorWindowTest, ShowingAMinimisedEditorRestoresIt) {
    twoProfiles();
    shown();
    EditorWindow& window = *controller.window();
    // Minimises the window through its state flags, as the window manager would.
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());
    controller.show();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The program quits by closing its windows and ending the event loop: a closed editor's window must go with
// its controller then, not with a task still queued, which Qt destroys last, under a lock the window's own
// teardown takes again.
TEST_F(EditorWindowTest, AWindowClosedJustBeforeTheEndGoesWithItsController) {
    twoProfiles();
    // A controller of the test's own, so it can be destroyed while its window is still closing.
    auto owner = std::make_unique<EditorWindowController>(environment());
    owner->show();
    const QPointer<EditorWindow> window = owner->window();
    ASSERT_TRUE(window->close());
    EXPECT_EQ(owner->window(), nullptr);
    // The closed window's deletion is deferred: the controller already forgets it, but the object
    // lives on.
    EXPECT_FALSE(window.isNull()) << "still closing, it waits for a later turn";

    owner.reset();
    // Destroying the controller deletes the closing window at once, without waiting for the
    // deferred deletion.
    EXPECT_TRUE(window.isNull());
    // Flushes whatever the close posted, which must now find the window already gone.
    QCoreApplication::sendPostedEvents();
}

TEST_F(EditorWindowTest, ShowingACleanEditorReloadsFromDiskAndSelectingTheFirstBindingShowsIt) {
    twoProfiles();
    // Clears the selection, so the next call must pick a binding itself.
    shown().setSelection(std::nullopt);
    put("work", ProfileJson::profile(
                    "Work", {ProfileJson::binding(ProfileJson::keyPress(1), ProfileJson::action("sleep"))}));
    // The editor is clean, so this reads the changed file first; the one binding it now holds
    // becomes the selection.
    controller.selectFirstBinding();
    ASSERT_EQ(controller.state()->bindings().size(), 1U);
    EXPECT_EQ(controller.state()->selection(), controller.state()->bindings().at(0).id);

    put("work", ProfileJson::profile("Work"));
    // With no binding left in the file there is nothing to select, and the selection stays empty.
    controller.selectFirstBinding();
    EXPECT_EQ(controller.state()->selection(), std::nullopt);
}

// After the profile files were reloaded, an open editor shows what is now in force, so a save does not
// write its stale copy back over the change; unsaved edits are never thrown away by it.
TEST_F(EditorWindowTest, ARereadAfterAReloadShowsTheFilesOfACleanEditorAndKeepsUnsavedEdits) {
    using namespace ProfileJson;
    // Without an open editor the reread does nothing, not even build a window.
    controller.rereadIfClean();
    EXPECT_EQ(controller.window(), nullptr) << "no editor is made for it";

    twoProfiles();
    shown();
    put("work", profile("Work", {binding(keyPress(1), action("sleep"))}));
    controller.rereadIfClean();
    ASSERT_EQ(controller.state()->bindings().size(), 1U);
    // The list's model follows the reread state, not just EditorState.
    EXPECT_EQ(find<QAbstractItemView>("bindingsTable")->model()->rowCount(), 1);
    renameFirst("Nap");
    click("saveButton");
    // No mouse advice is raised by the save, and exactly one engine reload follows it.
    EXPECT_EQ(controller.state()->mouseAdvice(), std::nullopt) << "the file shown is the file on disk";
    EXPECT_EQ(engineReloads, 1);

    // A dirty editor: the reread below must leave its edits and the dirty flag as they are.
    renameFirst("Mail");
    put("work", profile("Work"));
    controller.rereadIfClean();
    ASSERT_EQ(controller.state()->bindings().size(), 1U);
    EXPECT_EQ(controller.state()->bindings().at(0).name, "Mail");
    EXPECT_TRUE(controller.state()->dirty());
}

// Opening the editor can take seconds on a loaded machine: the wait cursor says so while the window builds
// and goes once it is up, however the editor was opened.
TEST_F(EditorWindowTest, TheWaitCursorShowsWhileTheEditorBuildsAndGoesOnceItIsUp) {
    twoProfiles();
    // Both ways in are member function pointers on the controller, so one loop checks each opening
    // on a fresh controller.
    const std::vector<std::pair<const char*, void (EditorWindowController::*)()>> openings{
        {"show", &EditorWindowController::show},
        {"selectFirstBinding", &EditorWindowController::selectFirstBinding},
    };
    for (const auto& [name, open] : openings) {
        SCOPED_TRACE(name);
        std::optional<Qt::CursorShape> whileBuilding;
        EditorWindowController::Environment watched = environment();
        // The services callback runs while the window is being built, so it records the override
        // cursor at that moment.
        watched.services = [this, &whileBuilding] {
            if (const QCursor* cursor = QApplication::overrideCursor()) {
                whileBuilding = cursor->shape();
            }
            return services();
        };
        // A separate controller per opening, so each one builds its window from nothing rather
        // than reshowing the rig's.
        EditorWindowController opened{std::move(watched)};
        (opened.*open)();
        EXPECT_EQ(whileBuilding, Qt::WaitCursor);
        // Once the call returns the override cursor stack is empty again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // This controller is local; the rig's destructor hides only its own controller's window.
        opened.window()->hide();
    }
}

TEST_F(EditorWindowTest, SaveAndRevertFollowUnsavedChangesAndControlSSaves) {
    twoProfiles();
    shown();
    auto* save = find<QAbstractButton>("saveButton");
    auto* revert = find<QAbstractButton>("revertButton");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(revert->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window())) << "shortcuts reach the active window only";
    // Sent to the window while clean; the events that follow give any queued save the chance to
    // run.
    QTest::keyClick(controller.window(), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(engineReloads, 0) << "Control-S while clean does nothing";

    renameFirst("Mail");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(revert->isEnabled());
    QTest::keyClick(controller.window(), Qt::Key_S, Qt::ControlModifier);
    // No settle or processEvents here: the shortcut saves and reloads the engine before keyClick
    // returns.
    EXPECT_EQ(engineReloads, 1) << "saved at once, within the key press";
    EXPECT_FALSE(controller.state()->dirty());
    EXPECT_FALSE(save->isEnabled());
}

// Reverting or saving leaves both buttons disabled; the focus they held goes back to the content, not on to
// the next control in line (the first filter chip) or wherever Qt puts it: on the settings tab to the
// setting the person was at, or else to the first.
TEST_F(EditorWindowTest, RevertOrSavePressedByKeyHandsTheFocusBackToTheContent) {
    // Each case makes the editor dirty, optionally parks the focus on a setting, then presses the
    // button by keyboard and checks where the focus went.
    struct Case {
        const char* button;
        const char* tab;
        const char* before;  // the control the person was at before, if any
        const char* focusIn; // the widget that holds the focus afterwards, or holds what does
    };
    const Case cases[] = {
        {"revertButton", "tabBindings", nullptr, "bindingsTable"},
        {"saveButton", "tabBindings", nullptr, "bindingsTable"},
        // First, while the person has been at no setting yet.
        {"revertButton", "tabSettings", nullptr, "setting_Rejectpalms"},
        {"revertButton", "tabSettings", "setting_Repeatevery_field", "setting_Repeatevery_field"},
        {"saveButton", "tabSettings", "setting_Longtouchhold_field", "setting_Longtouchhold_field"},
    };
    twoProfiles();
    shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    int edits = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on " + c.tab + " from " + (c.before ? c.before : "nowhere"));
        click(c.tab);
        renameFirst("Mail " + std::to_string(++edits)); // unlike what the last save wrote
        if (c.before != nullptr) {
            // Giving a setting the focus first lets the editor know which setting the person was
            // last at.
            find(c.before)->setFocus(Qt::TabFocusReason);
        }
        auto* button = find<QAbstractButton>(c.button);
        button->setFocus(Qt::TabFocusReason);
        // Space on the focused button presses it as a keyboard user would, the path where losing
        // the button's focus matters.
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        ASSERT_FALSE(controller.state()->dirty());
        const QWidget* holder = QApplication::focusWidget();
        ASSERT_NE(holder, nullptr);
        // focusIn may name a container, so a focused descendant of it passes too.
        EXPECT_TRUE(holder == find(c.focusIn) || find(c.focusIn)->isAncestorOf(holder))
            << holder->objectName().toStdString();
    }
}

// The editor opens with the focus in the list of bindings, where the work starts, not on the band's first
// chip.
TEST_F(EditorWindowTest, TheEditorOpensWithTheFocusOnTheList) {
    twoProfiles();
    shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
    // No click or tab is needed: the list holds the focus as soon as the window is active.
    EXPECT_EQ(QApplication::focusWidget(), find("bindingsTable"));
}

// A full disk or a folder that cannot be written: the person is told, and the edits wait in the editor.
TEST_F(EditorWindowTest, ASaveThatWritesNothingSaysWhyAndKeepsTheEdits) {
    twoProfiles();
    EditorState& state = shown();
    renameFirst("Mail");
    // A folder where the file should be: the write cannot replace it.
    std::filesystem::remove(dir("work") / "profile.json");
    std::filesystem::create_directories(dir("work") / "profile.json" / "blocker");
    // The save first asks whether to write over what changed on disk; answer 0 goes on with the
    // save, which then fails.
    dialogs.answerNext({0, ""}); // save over what changed on disk
    find<QAbstractButton>("saveButton")->click();
    settle();

    // Two questions: the changed-on-disk one and then the failure report.
    ASSERT_EQ(dialogs.asked.size(), 2U);
    EXPECT_EQ(dialogs.asked[1].title, "Could not save");
    EXPECT_THAT(dialogs.asked[1].message, HasSubstr("“Work” was not saved: cannot "));
    EXPECT_THAT(dialogs.asked[1].message,
                HasSubstr("\n\nYour changes are still in the editor. Once the configuration folder can be "
                          "written again (with room on its disk), save again."));
    EXPECT_EQ(dialogs.asked[1].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(dialogs.asked[1].about, controller.window());
    EXPECT_EQ(state.saveFailure(), std::nullopt) << "told once";
    EXPECT_TRUE(state.dirty());
    EXPECT_EQ(state.bindings().at(0).name, "Mail");
    // Nothing was written, so the engine is not reloaded.
    EXPECT_EQ(engineReloads, 0);
}

TEST_F(EditorWindowTest, TheProfileMenuListsCombinedThenEveryProfileAndSwitchesAtOnceWhileClean) {
    twoProfiles();
    shown();
    click("profilePicker");
    ASSERT_EQ(menus.menus.size(), 1U);
    const auto& menu = menus.menus[0];
    // Combined comes first, then each profile, with the disabled one labelled so; none of the
    // options is disabled.
    EXPECT_THAT(menu.options, ElementsAre(PopupOption{combinedViewID, "Combined", false},
                                          PopupOption{"games", "Games (disabled)", false},
                                          PopupOption{"work", "Work", false}));
    // The menu marks the profile being shown.
    EXPECT_EQ(menu.selected, "work");

    EXPECT_TRUE(menus.choose("Games (disabled)"));
    settle();
    // A clean editor switches without a question.
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(controller.state()->currentProfileID(), "games");
    EXPECT_EQ(find<QAbstractButton>("profilePicker")->text(), "Games (disabled)");
    EXPECT_FALSE(find("combinedNote")->isVisible());

    click("profilePicker");
    // The next menu marks the newly shown profile.
    EXPECT_EQ(menus.menus.back().selected, "games");
    menus.choose("Combined");
    EXPECT_TRUE(controller.state()->isCombined());
    EXPECT_TRUE(find("combinedNote")->isVisible());
    EXPECT_EQ(find<QAbstractButton>("profilePicker")->text(), "Combined");
}

TEST_F(EditorWindowTest, SwitchingWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays) {
    twoProfiles();
    const ModalQuestion expected{"Unsaved changes",
                                 "“Work” has unsaved changes. Save them before switching?",
                                 {"Save & Switch", "Discard Changes", "Cancel"}};
    struct Case {
        const char* name;
        int answer;
        const char* profileAfter;
        bool savedToDisk;
    };
    // The answer is the button's index in the question's button list; -1 stands for the question
    // window being closed.
    const Case cases[] = {
        {"Cancel", 2, "work", false},
        {"closed by the window manager", -1, "work", false},
        {"Discard Changes", 1, "games", false},
        {"Save & Switch", 0, "games", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on "work" freshly loaded from disk and then made dirty, whatever the
        // previous case's answer left behind.
        controller.show();
        controller.state()->requestSwitch("work");
        controller.state()->load();
        renameFirst("Mail");
        dialogs.asked.clear();
        dialogs.answerNext({c.answer, ""});
        click("profilePicker");
        menus.choose("Games (disabled)");
        settle();
        ASSERT_EQ(dialogs.asked.size(), 1U);
        EXPECT_EQ(dialogs.asked[0].title, expected.title);
        EXPECT_EQ(dialogs.asked[0].message, expected.message);
        EXPECT_EQ(dialogs.asked[0].buttons, expected.buttons);
        EXPECT_EQ(dialogs.asked[0].about, controller.window()) << "it stands over the editor";
        EXPECT_EQ(controller.state()->currentProfileID(), c.profileAfter);
        // Whatever the answer, no switch is left waiting.
        EXPECT_EQ(controller.state()->pendingSwitchID(), std::nullopt);
        // Only a kept "work" still holds the unsaved name; after a switch nothing is compared.
        EXPECT_EQ(std::string(c.profileAfter) == "work" ? controller.state()->bindings().at(0).name : "",
                  std::string(c.profileAfter) == "work" ? "Mail" : "");
        // The file holds "Mail" only after Save & Switch; value_or("") makes a missing file count
        // as not saved.
        EXPECT_EQ(readFile(dir("work") / "profile.json").value_or("").find("Mail") != std::string::npos,
                  c.savedToDisk);
    }
}

TEST_F(EditorWindowTest, TheSystemGestureAndMouseAlertsShowTheirTextsAndOnlyConfirmingActs) {
    twoProfiles();
    EditorState& state = shown();
    state.setSystemGestureAlert("Three-finger swipes up also open the overview.");
    settle();
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].title, "Also a system gesture");
    EXPECT_EQ(
        dialogs.asked[0].message,
        "Three-finger swipes up also open the overview.\n\nBoth will react to the same touch. If that's not "
        "what you want, change this trigger or turn the system gesture off.");
    EXPECT_EQ(dialogs.asked[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(dialogs.asked[0].about, controller.window());
    EXPECT_EQ(dialogs.asked[0].cancel, 0) << "Escape dismisses it";
    EXPECT_EQ(state.systemGestureAlert(), std::nullopt) << "OK clears the warning";

    int confirmed = 0;
    // Answers in turn: Cancel, a closed window, then Save Anyway; only the last may run the
    // confirmation.
    for (const int answer : {1, -1, 0}) {
        dialogs.answerNext({answer, ""});
        state.setMouseAdvice(EditorState::MouseAdvice{"A left click binding fires on every click.",
                                                      "Save Anyway", [&] { ++confirmed; }});
        settle();
        EXPECT_EQ(dialogs.asked.back().title, "Are you sure?");
        EXPECT_EQ(dialogs.asked.back().message, "A left click binding fires on every click.");
        EXPECT_EQ(dialogs.asked.back().buttons, (std::vector<std::string>{"Save Anyway", "Cancel"}));
        EXPECT_EQ(dialogs.asked.back().about, controller.window());
        // The advice is cleared after each question, whichever answer came.
        EXPECT_EQ(state.mouseAdvice().has_value(), false);
    }
    EXPECT_EQ(confirmed, 1) << "Cancel and a closed window do nothing";
}

TEST_F(EditorWindowTest, ManagingProfilesReconcilesFirstAndItsSheetClearsTheRequestHoweverItCloses) {
    twoProfiles();
    EditorState& state = shown();
    click("manageProfiles");
    // The click runs the reconcile hook once before the manager sheet opens.
    EXPECT_EQ(reconciles, 1);
    EXPECT_TRUE(state.managingProfiles());
    auto* manager = find<ProfileManagerSheet>("profileManagerSheet");
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(manager->windowModality(), Qt::WindowModal);
    click("managerDone");
    EXPECT_FALSE(state.managingProfiles());
    // The sheet deletes itself later; running deferred deletions makes it vanish from the window's
    // children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(find<ProfileManagerSheet>("profileManagerSheet"), nullptr) << "gone once closed";

    // The window manager's close is a cancel too.
    const Uuid first = state.bindings().at(0).id;
    // Setting a HUD editing request on the state is enough to open the message sheet.
    state.setHUDEditing(HUDEditContext{Uuid::random(), first, "swipe", "Maximize"});
    auto* sheet = find<HUDEditorSheet>("hudEditorSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // A close without Save clears the request and leaves the binding without a message.
    sheet->close();
    EXPECT_EQ(state.hudEditing(), std::nullopt);
    EXPECT_EQ(state.binding(first)->hud, std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(find<HUDEditorSheet>("hudEditorSheet"), nullptr) << "gone once closed";

    // The message sheet's Save stores the message on the binding and closes in the same step.
    state.openHUDEditor(first);
    QTest::keyClicks(find<QLineEdit>("hudTitle"), "Hi");
    click("hudSave");
    EXPECT_EQ(state.hudEditing(), std::nullopt);
    ASSERT_TRUE(state.binding(first)->hud);
    EXPECT_EQ(state.binding(first)->hud->title, "Hi");
    // Only a title was typed, so the title size stays unset.
    EXPECT_EQ(state.binding(first)->hud->titleSize, std::nullopt);
    EXPECT_TRUE(state.dirty());

    // The grid request opens the grid editor, highlighting the zone asked for.
    state.setGridEditing(GridEditContext{Uuid::random(), 5});
    auto* grid = find<GridEditorSheet>("gridEditorSheet");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->windowModality(), Qt::WindowModal);
    click("gridCancel");
    EXPECT_EQ(state.gridEditing(), std::nullopt);
}

TEST_F(EditorWindowTest, GridTemplatesSavedFromTheEditorGoToTheLibrarysOwnConfigurationFolder) {
    twoProfiles();
    EditorState& state = shown();
    // A grid request with no zone to highlight.
    state.setGridEditing(GridEditContext{Uuid::random(), std::nullopt});
    // Answers the name prompt for the template with the text "Mine".
    dialogs.answerNext({0, "Mine"});
    click("saveTemplate");
    // The template lands in the store's own base folder under grids, its file name in lower case.
    EXPECT_TRUE(std::filesystem::exists(store.baseDir() / "grids" / "mine.json"));
    // Cancel closes the grid sheet, as the earlier grid case shows, so no sheet stays open.
    click("gridCancel");
}

TEST_F(EditorWindowTest, TheFullHeaderFitsTheFirstWidthByLettingTheNoteFeedbackAndLongNamesGiveWay) {
    using namespace ProfileJson;
    const std::string longName = "Everything for the long working days at the office";
    struct Case {
        const char* what;
        std::string profile; // the one the editor shows
        bool feedbackWords;  // the feedback button keeps its words
    };
    const Case cases[] = {
        {"a short name", "work", true},
        {"the combined view with its note", combinedViewID, false},
        {"a long name", "long", false},
    };
    twoProfiles();
    put("long", profile(longName, {binding(swipe(4, "up"), action("maximize"))}));
    // Makes the library pick up the profile written after bootstrap, so it can be switched to.
    store.reconcile();
    // With the advanced toggle shown, the band holds its fullest set of controls.
    desktop.userDefaults().set("showAdvancedToggle", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown().requestSwitch(c.profile);
        QCoreApplication::sendPostedEvents();
        const QWidget* header = find("editorHeader");
        // The header spans the view's first width of 1000.
        ASSERT_EQ(header->width(), 1000);
        EXPECT_LE(header->minimumSizeHint().width(), header->width());
        // Everything lies inside the band's margins and has at least the room it needs to draw whole.
        for (const char* name : {"tabSwitch", "profilePicker", "manageProfiles", "helpButton",
                                 "feedbackButton", "advancedToggle", "revertButton", "saveButton"}) {
            SCOPED_TRACE(name);
            const QWidget* part = find(name);
            const QRect place(part->mapTo(header, QPoint()), part->size());
            // Every control keeps at least 20 pixels from the band's left edge and 16 from its
            // right.
            EXPECT_GE(place.left(), 20);
            EXPECT_LE(place.right(), header->width() - 16);
            EXPECT_GE(part->width(), part->minimumSizeHint().width());
        }
        const auto* picker = find<BandButton>("profilePicker");
        // The picker is narrower than it would like only when the long name is shown.
        EXPECT_EQ(picker->width() < picker->sizeHint().width(), c.profile == "long")
            << "only a long name is elided";
        // The feedback button drops to its compact form in both crowded cases, the combined note
        // and the long name.
        EXPECT_EQ(find<BandButton>("feedbackButton")->compact(), !c.feedbackWords);
    }
    const auto* note = find<ElidedNote>("combinedNote");
    shown().requestSwitch(combinedViewID);
    QCoreApplication::sendPostedEvents();
    // Checked after the loop with the combined view shown again, under the full set of controls.
    EXPECT_GE(note->width(), 60) << "the note keeps room for a few words";
    EXPECT_TRUE(note->complete()) << "crowded, it takes more lines and the band grows";
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_TRUE(note->toolTip().isEmpty());
}

// Linux's caption font runs wider than the note's two designed lines. In the band as a build without a
// feedback address shows it, the note has nearly its designed width and takes a third line, which fits
// beside the icon: the band keeps its height.
TEST_F(EditorWindowTest, TheCombinedViewsNoteShowsWholeBesideTheIcon) {
    twoProfiles();
    EditorWindowController::Environment plain = environment();
    // An empty hook: the band is built without the feedback control.
    plain.hooks.sendFeedback = {};
    EditorWindowController opened{std::move(plain)};
    opened.show();
    QCoreApplication::sendPostedEvents();
    const auto* header = opened.window()->findChild<QWidget*>(QStringLiteral("editorHeader"));
    // The band's height before the combined note appears, to compare with afterwards.
    const int bandHeight = header->height();
    opened.state()->requestSwitch(combinedViewID);
    QCoreApplication::sendPostedEvents();
    const auto* note = opened.window()->findChild<ElidedNote*>(QStringLiteral("combinedNote"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->complete());
    // The note's width stays between 200 and 260 pixels, close to its designed width.
    EXPECT_LE(note->width(), 260);
    EXPECT_GE(note->width(), 200);
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_EQ(header->height(), bandHeight);
    opened.window()->hide();
}

TEST_F(EditorWindowTest, TheHeaderOffersHelpFeedbackAndTheAdvancedToggleOnlyWhenTheSettingAllowsIt) {
    twoProfiles();
    shown();
    // The toggle is not built at all until the setting allows it.
    EXPECT_EQ(find("advancedToggle"), nullptr);
    // Drawn as symbols alone, they are named by their tips for a screen reader.
    EXPECT_EQ(accessibleNameOf(*find("helpButton")), "Replay the guided tour.");
    EXPECT_EQ(accessibleNameOf(*find("manageProfiles")),
              "Manage profiles: enable, reorder, rename, duplicate, delete.");
    // Each header button calls its hook once.
    click("helpButton");
    EXPECT_EQ(tours, 1);
    click("feedbackButton");
    EXPECT_EQ(feedbacks, 1);
    // A clean close drops the window, so the next showing builds a header that reads the changed
    // setting.
    controller.window()->close();
    QTest::qWait(0);

    desktop.userDefaults().set("showAdvancedToggle", true);
    EditorState& state = shown();
    ASSERT_NE(find("advancedToggle"), nullptr);
    EXPECT_FALSE(state.advanced());
    click("advancedToggle");
    EXPECT_TRUE(state.advanced());
    // Turning the toggle on writes the choice to the user defaults as well.
    EXPECT_EQ(desktop.userDefaults().boolean("advancedMode"), true);
    click("advancedToggle");
    EXPECT_FALSE(state.advanced());

    // A read-only configuration folder: the toggle stays off, and the person is told why.
    desktop.fail("defaults.set advancedMode");
    click("advancedToggle");
    settle();
    EXPECT_FALSE(state.advanced());
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].title, "Could not turn on advanced mode.");
    EXPECT_EQ(
        dialogs.asked[0].message,
        "The preferences file cannot be written.\n\nThe setting stays as it was. Once the configuration "
        "folder can be written again (with room on its disk), try again.");
    EXPECT_EQ(dialogs.asked[0].about, controller.window());
    EXPECT_EQ(state.unstoredSetting(), std::nullopt) << "told once";
}

TEST_F(EditorWindowTest, TheTabChipsSwitchTabsAndKeepTheEdits) {
    twoProfiles();
    shown();
    renameFirst("Mail");
    click("tabSettings");
    EXPECT_EQ(controller.window()->view().tab(), EditorTab::settings);
    click("tabBindings");
    EXPECT_EQ(controller.window()->view().tab(), EditorTab::bindings);
    EXPECT_EQ(controller.state()->bindings().at(0).name, "Mail");
    // Tab names are matched with their case: "Settings" is known, "settings" is not.
    EXPECT_EQ(tabNamed("Settings"), EditorTab::settings);
    EXPECT_EQ(tabNamed("settings"), std::nullopt);
}

TEST_F(EditorWindowTest, QuittingWithUnsavedChangesAsksFirstAndCancelKeepsTheProgram) {
    twoProfiles();
    // With no editor built, quitting needs nothing settled.
    EXPECT_TRUE(controller.settleBeforeQuit()) << "no editor, nothing to ask";
    shown();
    EXPECT_TRUE(controller.settleBeforeQuit());
    EXPECT_TRUE(dialogs.asked.empty());

    renameFirst("Mail");
    // Closed while dirty, the editor keeps its window and edits, as the dirty-close test shows.
    controller.window()->close();
    dialogs.answerNext({2, ""});
    // Answer 2 is Cancel: the quit is refused.
    EXPECT_FALSE(controller.settleBeforeQuit());
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].title, "Unsaved changes");
    EXPECT_EQ(dialogs.asked[0].message, "“Work” has unsaved changes. Save them before quitting?");
    EXPECT_EQ(dialogs.asked[0].buttons,
              (std::vector<std::string>{"Save & Quit", "Discard Changes", "Cancel"}));
    // Asking shows the hidden editor again.
    EXPECT_TRUE(controller.window()->isVisible()) << "the edits are shown while asked about";
    EXPECT_EQ(dialogs.asked[0].about, controller.window()) << "and the question stands over them";
    EXPECT_TRUE(controller.state()->dirty());

    EXPECT_FALSE(controller.settleBeforeQuit()) << "closed by the window manager";
    dialogs.answerNext({1, ""});
    // Discard lets the quit go on without writing; the edits stay in memory, since the next call
    // still finds "Mail" to save.
    EXPECT_TRUE(controller.settleBeforeQuit());
    EXPECT_EQ(readFile(dir("work") / "profile.json")->find("Mail"), std::string::npos);
    dialogs.answerNext({0, ""});
    EXPECT_TRUE(controller.settleBeforeQuit());
    // Save & Quit writes the edits to the file before letting the quit go on.
    EXPECT_NE(readFile(dir("work") / "profile.json")->find("Mail"), std::string::npos);
    EXPECT_EQ(engineReloads, 0) << "Save & Quit saves; the program ending stops the engine";
}

} // namespace
} // namespace fw
