#include "base/AtomicFile.h"
#include "engine/EngineRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace fw {
namespace {

using namespace testing;

const std::string lockOnF5 = R"({"trigger":{"type":"keyPress","keyCode":96},"action":{"type":"lockScreen"}})";
const std::string doubleClickButton2 =
    R"({"trigger":{"type":"mouseButton","button":2,"clicks":2},"action":{"type":"lockScreen"}})";

InputEvent keyDown(std::int64_t code) {
    InputEvent event;
    event.type = InputEventType::keyDown;
    event.keyCode = code;
    return event;
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        rig.desktop.deviceRegistry().add(11, {.serialNumber = "PAD1", .product = "Magic Trackpad"});
        rig.desktop.deviceRegistry().add(12, {.serialNumber = "MOUSE1"});
        pad = rig.desktop.multitouchSource().add({.familyID = 128, .registryID = 11});
        rig.writeBindings("work", {lockOnF5, doubleClickButton2});
    }

    // The journal entries of one service ("tap", "multitouch") or of one call.
    Lines journal(std::string_view prefix) const {
        Lines entries;
        for (const auto& entry : rig.desktop.journal()) {
            if (entry.starts_with(prefix)) {
                entries.push_back(entry);
            }
        }
        return entries;
    }

    // The last "Loaded key sequence" line the wirings wrote.
    std::string lastLoadedSequence() const {
        std::istringstream out(rig.out.str());
        std::string line, last;
        while (std::getline(out, line)) {
            last = line.starts_with("Loaded key sequence") ? line : last;
        }
        return last;
    }

    EngineRig rig;
    MultitouchDevice pad = 0;
};

TEST_F(EngineTest, StartingRegistersTheDevicesStartsThemAndEnablesTheTap) {
    rig.engine.start();
    EXPECT_TRUE(rig.engine.running());
    EXPECT_TRUE(rig.desktop.multitouchSource().isStarted(pad));
    EXPECT_EQ(journal("tap"), (Lines{"tap.create 1 active mask=0x66405c1e", "tap.enable 1"}));
    EXPECT_EQ(rig.logged(), (Lines{"Registered Trackpad: Magic Trackpad (s:PAD1)"}));
    EXPECT_EQ(rig.send(keyDown(96)), "drop");
    EXPECT_EQ(rig.send(keyDown(97)), "pass");
}

TEST_F(EngineTest, StartingTwiceAndStoppingTwiceChangeNothing) {
    rig.engine.start();
    rig.desktop.clearJournal();
    rig.engine.start();
    EXPECT_TRUE(rig.desktop.journal().empty()); // no second load, registration or tap
    EXPECT_EQ(rig.logged().size(), 1u);

    rig.engine.stop();
    EXPECT_FALSE(rig.engine.running());
    EXPECT_EQ(journal("multitouch"), (Lines{"multitouch.stop 1"}));
    EXPECT_EQ(journal("tap"), (Lines{"tap.disable 1"}));
    rig.desktop.clearJournal();
    rig.engine.stop();
    EXPECT_TRUE(rig.desktop.journal().empty());
    EXPECT_EQ(rig.send(keyDown(96)), "pass"); // the disabled tap sees nothing
}

TEST_F(EngineTest, WithoutThePermissionTheEngineRunsOnTouchAloneUntilARestartFindsIt) {
    rig.desktop.permissions().setTrusted(false);
    rig.engine.start();
    EXPECT_TRUE(rig.engine.running());
    EXPECT_FALSE(rig.engine.hasEventTap());
    EXPECT_TRUE(journal("tap").empty());
    EXPECT_TRUE(rig.desktop.multitouchSource().isStarted(pad));
    EXPECT_EQ(rig.send(keyDown(96)), "pass");

    rig.desktop.permissions().setTrusted(true);
    rig.engine.stop();
    rig.engine.start();
    EXPECT_TRUE(rig.engine.hasEventTap());
    EXPECT_EQ(rig.send(keyDown(96)), "drop");
}

TEST_F(EngineTest, ATapTheSystemRefusesIsTriedAgainAtTheNextStart) {
    rig.desktop.fail("tap.create", AXError::failure, 1);
    rig.engine.start();
    EXPECT_FALSE(rig.engine.hasEventTap());
    rig.engine.stop();
    rig.engine.start();
    EXPECT_TRUE(rig.engine.hasEventTap());
}

TEST_F(EngineTest, ReloadingWhileRunningLoadsTwiceAndKeepsTheTap) {
    // Each load makes the store ready first.
    const auto loadsDuring = [&](const std::function<void()>& work) {
        const auto before = rig.store.bootstraps();
        work();
        return rig.store.bootstraps() - before;
    };
    EXPECT_EQ(loadsDuring([&] { rig.engine.start(); }), 1u);
    rig.desktop.clearJournal();
    EXPECT_EQ(loadsDuring([&] { rig.engine.reload(); }), 2u);
    EXPECT_TRUE(rig.engine.running());
    EXPECT_EQ(journal("multitouch"), (Lines{"multitouch.stop 1", "multitouch.start 1"}));
    EXPECT_EQ(journal("tap"), (Lines{"tap.disable 1", "tap.enable 1"}));
    // No load asks for the double-click speed: the mouse engine asks at each click that waits for another,
    // so that a change of the desktop's speed needs no reload.
    EXPECT_TRUE(journal("prefs.user com.apple.mouse.doubleClickThreshold").empty());

    rig.engine.stop();
    rig.desktop.clearJournal();
    EXPECT_EQ(loadsDuring([&] { rig.engine.reload(); }), 1u);
    EXPECT_FALSE(rig.engine.running());
    EXPECT_TRUE(journal("multitouch").empty());
}

// The tap may still be deciding an event with the engine a reload replaces: that engine keeps what it was
// built from, whatever the new load frees.
TEST_F(EngineTest, AnEngineReplacedWhileInUseActsOnTheBindingsItWasBuiltFrom) {
    rig.writeBindings("work", {R"({"trigger":{"type":"keyPress","keyCode":96},
                                   "action":{"type":"pressKey","keyCode":36}})"});
    rig.engine.start();
    const auto inUse = KeyEngine::shared();
    rig.writeBindings("work", {doubleClickButton2});
    rig.engine.reload();
    ASSERT_NE(KeyEngine::shared(), inUse);
    rig.desktop.clearJournal();

    EXPECT_TRUE(inUse->handle(keyDown(96)));
    EXPECT_EQ(journal("post key 36 down").size(), 1u);
    EXPECT_EQ(rig.send(keyDown(96)), "pass") << "the new bindings are in force";
}

TEST_F(EngineTest, TheTapLearnsWhatTheBindingsMaySwallowAtEveryLoad) {
    rig.engine.start();
    using Press = InputTap::Swallowable::Press;
    EXPECT_EQ(rig.desktop.inputTap().swallowable(1),
              (InputTap::Swallowable{.keys = {Press{96, 0}}, .buttons = {Press{2, 0}}}));

    rig.writeBindings("work", {R"({"trigger":{"type":"keyPress","keyCode":98,"suppress":false},
                                   "action":{"type":"lockScreen"}})",
                               R"({"trigger":{"type":"keyPress","keyCode":99,"modifiers":["command"]},
                                   "action":{"type":"lockScreen"}})"});
    rig.engine.reload();
    EXPECT_EQ(rig.desktop.inputTap().swallowable(1),
              (InputTap::Swallowable{.keys = {Press{99, ModifierFlags::command}}, .buttons = {}}));
}

TEST_F(EngineTest, StoppingDropsTheClicksHeldBackForAMultiClick) {
    rig.engine.start();
    EXPECT_EQ(rig.send(mouseEvent(2, true)), "drop");
    rig.engine.stop();
    rig.eventTapLoop.advanceBy(1);
    EXPECT_TRUE(journal("post mouse").empty());
    EXPECT_EQ(rig.logged().size(), 1u); // the registration only: nothing fired or came back
}

TEST_F(EngineTest, EveryDeviceIsRegisteredOnceWhateverItsIdentity) {
    const auto mouse = rig.desktop.multitouchSource().add({.familyID = 113, .registryID = 12});
    const auto bare = rig.desktop.multitouchSource().add({.familyID = 114});
    const auto gone = rig.desktop.multitouchSource().add({.registryID = 99});
    rig.engine.start();
    EXPECT_EQ(rig.logged(), (Lines{"Registered Trackpad: Magic Trackpad (s:PAD1)",
                                   "Registered Magic Mouse: MOUSE1 (s:MOUSE1)",
                                   "Registered Trackpad: unidentified (no matchKey)",
                                   "Registered Trackpad: unidentified (no matchKey)"}));
    for (const auto device : {pad, mouse, bare, gone}) {
        EXPECT_TRUE(rig.desktop.multitouchSource().isStarted(device));
    }

    const auto late = rig.desktop.multitouchSource().add({.familyID = 128});
    rig.engine.stop();
    rig.engine.start();
    EXPECT_FALSE(rig.desktop.multitouchSource().isStarted(late));
    EXPECT_EQ(rig.logged().size(), 4u);
}

TEST_F(EngineTest, NoDeviceListIsAskedForAgainAtTheNextStart) {
    rig.desktop.fail("multitouch.list", AXError::failure, 1);
    rig.engine.start();
    EXPECT_FALSE(rig.desktop.multitouchSource().isStarted(pad));
    rig.engine.stop();
    rig.engine.start();
    EXPECT_TRUE(rig.desktop.multitouchSource().isStarted(pad));
}

TEST_F(EngineTest, AForceClickBindingWiresWithoutAWarning) {
    // No desktop setting turns force clicks off, so even a stored "suppressed" preference draws no warning.
    rig.writeBindings("work", {R"({"trigger":{"type":"click","device":"trackpad","fingers":1,"force":true},
                                   "action":{"type":"lockScreen"}})"});
    rig.desktop.systemPreferences().setAppValue("com.apple.AppleMultitouchTrackpad", "ForceSuppressed", 1.0);
    rig.engine.loadProfile();
    rig.engine.start();
    EXPECT_EQ(containing(rig.logged(), "WARNING"), Lines{});
}

TEST_F(EngineTest, LoadingTakesTheGridAndZoneDetection) {
    rig.writeProfile("work", R"({"bindings":[],"grid":{"rowDividers":[0.5],"columnDividers":[]}})");
    GestureSettings settings;
    settings.zoneDetection = ZoneDetection::largestOverlap;
    rig.store.saveGestureSettings(settings);
    rig.engine.loadProfile();
    EXPECT_EQ(rig.actions.activeGrid().rowDividers, (std::vector<double>{0.5}));
    EXPECT_EQ(rig.actions.zoneDetection(), ZoneDetection::largestOverlap);
    EXPECT_FALSE(rig.engine.running());
}

TEST_F(EngineTest, AReloadWhileTheIndexIsLockedKeepsTheBindingsInForceAndSaysWhy) {
    rig.engine.start();
    {
        const auto lock = rig.lockedIndex();
        rig.engine.reload();
    }
    // Once, though the reload loaded twice.
    EXPECT_EQ(containing(rig.logged(), "profile index"),
              (Lines{"Engine: cannot read the profile index (database is locked) — the bindings in "
                     "force stay until the next reload"}));
    EXPECT_EQ(rig.send(keyDown(96)), "drop");
    EXPECT_TRUE(rig.engine.running());
}

TEST_F(EngineTest, AFirstLoadWhileTheIndexIsLockedRunsWithoutBindingsUntilTheNextReload) {
    rig.store.bootstrap();
    {
        const auto lock = rig.lockedIndex();
        rig.engine.start();
    }
    EXPECT_EQ(rig.logged().front(),
              "Engine: cannot read the profile index (database is locked) — no bindings "
              "are active until the next reload");
    EXPECT_EQ(rig.send(keyDown(96)), "pass");
    rig.engine.reload();
    EXPECT_EQ(rig.send(keyDown(96)), "drop");
}

// The program loads at launch and again as the engine starts, and twice on every reload: each profile file
// is still decoded once per version, so a reload after a save costs the decoding of what the save changed.
TEST_F(EngineTest, EachProfileFileIsDecodedOncePerVersionHoweverOftenItIsLoaded) {
    const auto workFile = rig.folder / "config/profiles/work/profile.json";
    rig.writeBindings("home",
                      {R"({"trigger":{"type":"keyPress","keyCode":98},"action":{"type":"lockScreen"}})"});
    rig.engine.loadProfile();
    rig.engine.start();
    EXPECT_EQ(rig.store.decodedProfileFiles(), 2u);

    ASSERT_TRUE(writeFileAtomically(
        workFile,
        R"({"bindings":[{"trigger":{"type":"keyPress","keyCode":97},"action":{"type":"lockScreen"}}]})"));
    rig.engine.reload();
    EXPECT_EQ(rig.store.decodedProfileFiles(), 3u);
    EXPECT_EQ(rig.send(keyDown(97)), "drop");
    EXPECT_EQ(rig.send(keyDown(96)), "pass");
    EXPECT_EQ(rig.send(keyDown(98)), "drop");

    // A rewrite that does not decode is decoded once, and said once by the reload that loaded it twice;
    // the other profile stays in force.
    ASSERT_TRUE(writeFileAtomically(workFile, R"({"bindings":[)"));
    rig.engine.reload();
    EXPECT_EQ(rig.store.decodedProfileFiles(), 4u);
    const std::string skipped = "Profiles: cannot load 'work' — skipped: line 1, column 14: expected a "
                                "value, found the end of the text";
    EXPECT_EQ(containing(rig.logged(), "cannot load"), (Lines{skipped}));
    EXPECT_EQ(rig.send(keyDown(97)), "pass");
    EXPECT_EQ(rig.send(keyDown(98)), "drop");
}

// The launch loads, then starts, which loads again; so does every reload of a running engine. Each says
// once why a profile is skipped, and a load after the failure changed says the new reason.
TEST_F(EngineTest, ASkippedProfileIsSaidOnceByTheLaunchAndByEachReload) {
    rig.writeBindings("home",
                      {R"({"trigger":{"type":"keyPress","keyCode":98},"action":{"type":"lockScreen"}})"});
    rig.writeProfile("work", R"({"bindings":[)");
    const auto skippedLines = [&] { return containing(rig.logged(), "cannot load"); };
    const std::string endOfText = "Profiles: cannot load 'work' — skipped: line 1, column 14: expected a "
                                  "value, found the end of the text";
    const std::string unknownTrigger = "Profiles: cannot load 'work' — skipped: bindings[0].trigger.type: "
                                       "unknown trigger type 'swipe'";

    rig.engine.loadProfile();
    rig.engine.start();
    EXPECT_EQ(skippedLines(), (Lines{endOfText}));
    rig.engine.reload();
    EXPECT_EQ(skippedLines(), (Lines{endOfText, endOfText}));

    rig.writeProfile("work", R"({"bindings":[{"trigger":{"type":"swipe"}}]})");
    rig.engine.reload();
    EXPECT_EQ(skippedLines(), (Lines{endOfText, endOfText, unknownTrigger}));
    EXPECT_EQ(rig.send(keyDown(98)), "drop") << "the profile that loads is in force";

    // Stopped, a reload loads once, and says it.
    rig.engine.stop();
    rig.engine.reload();
    EXPECT_EQ(skippedLines(), (Lines{endOfText, endOfText, unknownTrigger, unknownTrigger}));
}

// The loads take a sequence file's identity and the key engine its keystrokes from one decoding of each
// version of it: an edited file is in force at the next load, never the version before.
TEST_F(EngineTest, EachSequenceFileIsDecodedOncePerVersionAndAnEditIsInForceAtTheNextLoad) {
    const auto sequenceFile = rig.folder / "config/profiles/work/sequences/s.json";
    const auto writeSequence = [&](const std::string& name, const std::string& keystrokes) {
        rig.folder.put("config/profiles/work/sequences/s.json",
                       R"({"name":")" + name + R"(","keystrokes":[)" + keystrokes + "]}");
    };
    writeSequence("two", R"({"keyCode":0,"downAt":0},{"keyCode":11,"downAt":0.1})");
    rig.writeBindings("work", {R"({"trigger":{"type":"keySequence","file":"sequences/s.json"},)"
                               R"("action":{"type":"lockScreen"}})"});
    rig.engine.loadProfile();
    rig.engine.start();
    EXPECT_EQ(rig.store.decodedSequenceFiles(), 1u);
    EXPECT_EQ(lastLoadedSequence(), "Loaded key sequence 'two' (2 keystrokes) ← " + sequenceFile.string());

    writeSequence("three",
                  R"({"keyCode":0,"downAt":0},{"keyCode":11,"downAt":0.1},{"keyCode":1,"downAt":0.2})");
    rig.engine.reload();
    EXPECT_EQ(rig.store.decodedSequenceFiles(), 2u);
    EXPECT_EQ(lastLoadedSequence(), "Loaded key sequence 'three' (3 keystrokes) ← " + sequenceFile.string());
}

// The launch's loads take the sequence files as the read-ahead found them, checking each once per start;
// a profile.json changed since has its files read again, and after the start every load reads them again.
TEST_F(EngineTest, TheLaunchChecksEachSequenceFileOnceUnlessItsProfileChanged) {
    const auto writeSequence = [&](const std::string& name) {
        rig.folder.put("config/profiles/work/sequences/s.json",
                       R"({"name":")" + name + R"(","keystrokes":[{"keyCode":0,"downAt":0}]})");
    };
    const auto loaded = [&](const std::string& name) {
        return "Loaded key sequence '" + name + "' (1 keystrokes) ← " +
               (rig.folder / "config/profiles/work/sequences/s.json").string();
    };
    const std::string sequenceBinding =
        R"({"trigger":{"type":"keySequence","file":"sequences/s.json"},"action":{"type":"lockScreen"}})";
    writeSequence("read ahead");
    rig.writeBindings("work", {lockOnF5, sequenceBinding});
    ASSERT_TRUE(rig.store.bootstrap()); // listed, so that the listing that waits for the read-ahead keeps it
    rig.store.readAhead();
    rig.store.list();
    writeSequence("during the start");
    rig.engine.loadProfile();
    rig.engine.start();
    EXPECT_EQ(lastLoadedSequence(), loaded("read ahead"));
    rig.store.endStart();
    rig.engine.reload();
    EXPECT_EQ(lastLoadedSequence(), loaded("during the start"));

    rig.store.readAhead();
    rig.store.list();
    writeSequence("with its profile");
    rig.writeBindings("work", {sequenceBinding, lockOnF5});
    rig.engine.reload();
    EXPECT_EQ(lastLoadedSequence(), loaded("with its profile"));
}

// A sequence path the merge leaves as written ("~" first) names a file inside the binding's own profile
// folder, for the identity the merge gives it and for the keystrokes the engine matches alike, whichever
// profile the editor has open. "home" is listed first, so its folder is the one the editor opens.
TEST_F(EngineTest, ATildeSequencePathIsReadInsideTheBindingsOwnProfileFolder) {
    const auto putSequence = [&](const std::string& file, const std::string& name) {
        rig.folder.put("config/profiles/" + file,
                       R"({"name":")" + name + R"(","keystrokes":[{"keyCode":0,"downAt":0}]})");
    };
    putSequence("home/~/s.json", "home's");
    putSequence("home/~/gone.json", "home's");
    putSequence("work/~/s.json", "work's");
    rig.writeBindings("home", {lockOnF5});
    rig.writeBindings(
        "work",
        {R"({"trigger":{"type":"keySequence","file":"~/s.json"},"action":{"type":"lockScreen"}})",
         R"({"trigger":{"type":"keySequence","file":"~/gone.json"},"action":{"type":"lockScreen"}})"});
    rig.engine.start();
    EXPECT_EQ(rig.paths.activeProfileDir(), rig.store.profileDir("home"));
    EXPECT_EQ(rig.out.str(), "Loaded key sequence 'work's' (1 keystrokes) ← ~/s.json\n");
    EXPECT_TRUE(rig.err.str().starts_with("WARNING: cannot load key sequence '~/gone.json': cannot read "))
        << rig.err.str();
    EXPECT_EQ(rig.store.decodedSequenceFiles(), 1u) << "nothing is read from the open profile's folder";
}

// The launch loads the configuration and the engine's start loads it again: found unchanged, the engines
// the first load built stay in force. Anything changed in between is in force after the start, and once the
// tap has been on, the engines may hold what they have seen, so a start after a stop builds afresh.
TEST_F(EngineTest, AStartKeepsTheEnginesOfALoadJustBeforeOnlyWhenNothingHasChanged) {
    rig.folder.put("config/profiles/work/sequences/s.json",
                   R"({"name":"s","keystrokes":[{"keyCode":0,"downAt":0},{"keyCode":11,"downAt":0.1}]})");
    const std::string sequenceBinding =
        R"({"trigger":{"type":"keySequence","file":"sequences/s.json"},"action":{"type":"lockScreen"}})";
    rig.writeBindings("work", {lockOnF5, sequenceBinding});
    rig.engine.loadProfile();
    const auto launched = KeyEngine::shared();
    rig.engine.start();
    EXPECT_EQ(KeyEngine::shared(), launched);
    rig.engine.stop();
    rig.engine.start();
    EXPECT_NE(KeyEngine::shared(), launched);

    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a binding",
         [&] {
             rig.writeBindings("work", {lockOnF5, sequenceBinding, doubleClickButton2});
         }},
        {"a sequence file",
         [&] {
             rig.folder.put("config/profiles/work/sequences/s.json",
                            R"({"name":"s","keystrokes":[{"keyCode":1,"downAt":0}]})");
         }},
        {"the tuning",
         [&] {
             GestureSettings settings;
             settings.heldRepeatDelayMs = 600;
             ASSERT_TRUE(rig.store.saveGestureSettings(settings));
         }},
    };
    for (const auto& [what, change] : changes) {
        rig.engine.stop();
        rig.engine.loadProfile();
        const auto loaded = KeyEngine::shared();
        change();
        rig.engine.start();
        EXPECT_NE(KeyEngine::shared(), loaded) << what;
    }
    EXPECT_EQ(rig.send(mouseEvent(2, true)), "drop") << "the binding added is in force";
}

// A load that reads every file as the load before takes that load's merge; one that finds the profiles
// listed otherwise, with no file changed, merges again.
TEST_F(EngineTest, ALoadOfUnchangedFilesMergesAgainWhenTheProfilesAreListedOtherwise) {
    rig.writeBindings("home",
                      {R"({"trigger":{"type":"keyPress","keyCode":98},"action":{"type":"lockScreen"}})"});
    rig.engine.loadProfile();
    rig.engine.start();
    ASSERT_EQ(rig.send(keyDown(98)), "drop");
    const std::vector<std::pair<bool, std::string>> steps = {{false, "pass"}, {true, "drop"}};
    for (const auto& [enabled, expected] : steps) {
        rig.store.setEnabled(enabled, "home");
        rig.engine.reload();
        EXPECT_EQ(rig.send(keyDown(98)), expected) << "home enabled: " << enabled;
        EXPECT_EQ(rig.send(keyDown(96)), "drop") << "work's binding stays";
    }
    EXPECT_EQ(rig.store.decodedProfileFiles(), 2u);
}

TEST(EngineClassify, MagicMiceAreFamilies112And113) {
    FakeJournal journal;
    FakeMultitouchSource source{journal};
    struct Case {
        std::optional<std::int64_t> family;
        DeviceKind kind;
    };
    const Case cases[] = {{112, DeviceKind::magicMouse},
                          {113, DeviceKind::magicMouse},
                          {114, DeviceKind::trackpad},
                          {128, DeviceKind::trackpad},
                          {std::nullopt, DeviceKind::trackpad}};
    for (const auto& c : cases) {
        EXPECT_EQ(classify(source, source.add({.familyID = c.family})), c.kind);
    }
}

} // namespace
} // namespace fw
