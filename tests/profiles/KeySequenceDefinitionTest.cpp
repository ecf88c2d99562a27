/*
 * Checks KeySequenceDefinition and its SequenceKeystroke entries. Absent members are read with
 * defaults, and autoNamed is inferred from older names. Every known member is written back as
 * sorted plain JSON, from JSON5 input as well. Bad members are reported by their path, and file
 * errors name the file. readText reads through fromText: it records a parse failure as a test
 * failure and goes on with a default definition.
 */
#include "profiles/KeySequenceDefinition.h"

#include "RecordTesting.h"
#include "base/JsonText.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

KeySequenceDefinition readText(std::string_view text) {
    auto definition = KeySequenceDefinition::fromText(text);
    EXPECT_TRUE(definition) << definition.error().describe();
    // Returning a default definition lets the later expectations run after a failed parse, instead
    // of dereferencing an error.
    return definition ? *definition : KeySequenceDefinition{};
}

TEST(KeySequenceDefinition, AbsentMembersReadAsTheirDefaults) {
    // Only keystrokes is required. The other members take the values checked below, and toJson
    // writes all of them even though the input had none.
    const auto definition = readText(R"({"keystrokes": []})");
    EXPECT_EQ(definition.name, "unnamed");
    EXPECT_FALSE(definition.autoNamed);
    EXPECT_EQ(definition.minPauseBeforeFirstKeystroke, 0);
    EXPECT_EQ(definition.maxPauseBetweenKeystrokes, 0.3);
    EXPECT_EQ(definition.minSequenceDuration, 0);
    EXPECT_TRUE(definition.keystrokes.empty());
    EXPECT_EQ(definition.toJson(),
              Json::parse(R"({"name":"unnamed","autoNamed":false,"minPauseBeforeFirstKeystroke":0,
        "maxPauseBetweenKeystrokes":0.3,"minSequenceDuration":0,"keystrokes":[]})"));
}

TEST(KeySequenceDefinition, AutoNamedIsInferredFromOlderNames) {
    struct Case {
        const char* name;
        bool autoNamed;
    };
    // Only "sequence-" followed by exactly six digits or lowercase letters counts as an older
    // automatic name. Uppercase letters, five or seven characters, another prefix or an inner dash
    // each give false.
    const Case cases[] = {
        {"sequence-a1b2c3", true},  {"sequence-000000", true},   {"sequence-A1B2C3", false},
        {"sequence-a1b2c", false},  {"sequence-a1b2c3d", false}, {"seq-a1b2c3", false},
        {"sequence-a1-2c3", false}, {"my sequence", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json file = {{"name", c.name}, {"keystrokes", Json::array()}};
        EXPECT_EQ(testing::read<KeySequenceDefinition>(file.dump()).autoNamed, c.autoNamed);
    }
    // A stored flag wins over the name.
    EXPECT_FALSE(testing::read<KeySequenceDefinition>(
                     R"({"name":"sequence-a1b2c3","autoNamed":false,"keystrokes":[]})")
                     .autoNamed);
}

TEST(KeySequenceDefinition, AKeystrokeNeedsOnlyItsKeyAndTime) {
    // Only keyCode and downAt are required; modifiers, upAt and requireKeyUp stay as empty
    // optionals.
    const auto keystroke = testing::read<SequenceKeystroke>(R"({"keyCode":0,"downAt":0})");
    EXPECT_FALSE(keystroke.modifiers);
    EXPECT_FALSE(keystroke.upAt);
    EXPECT_FALSE(keystroke.requireKeyUp);
    // requiresKeyUp treats an absent requireKeyUp as true, so only an explicit false turns the
    // requirement off.
    EXPECT_TRUE(keystroke.requiresKeyUp());
    EXPECT_FALSE(
        testing::read<SequenceKeystroke>(R"({"keyCode":0,"downAt":0,"requireKeyUp":false})").requiresKeyUp());
}

TEST(KeySequenceDefinition, WritesBackEveryKnownMember) {
    const char* text = R"({"name":"double shift","autoNamed":false,"minPauseBeforeFirstKeystroke":0.5,
        "maxPauseBetweenKeystrokes":0.25,"minSequenceDuration":0.1,"keystrokes":[
        {"keyCode":56,"downAt":0,"upAt":0.08},
        {"keyCode":56,"modifiers":[],"downAt":0.2,"requireKeyUp":false},
        {"keyCode":65544,"modifiers":["command","shift"],"downAt":0.41,"upAt":0.5,"requireKeyUp":true}]})";
    // Optional keystroke members appear in the output only when they were in the input, and an
    // empty modifiers list is kept, not dropped.
    EXPECT_EQ(testing::readAndWrite<KeySequenceDefinition>(text), Json::parse(text));
    // Unknown members at both levels, pressure and comment, are discarded, while the definition's
    // absent members are filled in with their defaults.
    EXPECT_EQ(testing::readAndWrite<KeySequenceDefinition>(
                  R"({"name":"x","keystrokes":[{"keyCode":1,"downAt":0,"pressure":3}],"comment":"hi"})"),
              Json::parse(R"({"name":"x","autoNamed":false,"minPauseBeforeFirstKeystroke":0,
                  "maxPauseBetweenKeystrokes":0.3,"minSequenceDuration":0,"keystrokes":[{"keyCode":1,"downAt":0}]})"));
}

TEST(KeySequenceDefinition, WritesPlainSortedJsonAndReadsJson5) {
    // The text uses a comment, unquoted keys, single quotes, trailing commas and a number with a
    // leading dot, all of which fromText must accept.
    const auto definition = readText(R"({
        // recorded by hand
        name: 'sequence-abc123',
        keystrokes: [{keyCode: 56, downAt: 0,}, {keyCode: 60, downAt: .2, modifiers: ['shift',],},],
    })");
    EXPECT_TRUE(definition.autoNamed);
    ASSERT_EQ(definition.keystrokes.size(), 2u);
    EXPECT_EQ(definition.keystrokes[1].downAt, 0.2);
    // toText must produce strict JSON that reads back to the same value that toJson gives.
    const std::string text = definition.toText();
    EXPECT_EQ(parseJson(text), definition.toJson());
    // Keys are sorted at each level: autoNamed comes first and name last, and each keystroke's
    // members are sorted within it.
    testing::expectInOrder(text, {"autoNamed", "keystrokes", "downAt", "keyCode", "modifiers", "maxPause",
                                  "minPause", "minSequence", "name"});
}

TEST(KeySequenceDefinition, BadMembersFailTheFile) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each error gives the JSON path of the failing value, with array indexes, followed by the
    // reason. A missing member is reported at the path of the object that lacks it.
    const Case cases[] = {
        {R"({"name":"x"})", "missing member 'keystrokes'"},
        {R"({"keystrokes":[{"downAt":0}]})", "keystrokes[0]: missing member 'keyCode'"},
        {R"({"keystrokes":[{"keyCode":1}]})", "keystrokes[0]: missing member 'downAt'"},
        {R"({"keystrokes":[{"keyCode":1,"downAt":"0"}]})", "keystrokes[0].downAt: expected a number"},
        {R"({"keystrokes":[{"keyCode":1,"downAt":0,"requireKeyUp":1}]})",
         "keystrokes[0].requireKeyUp: expected true or false"},
        {R"({"keystrokes":[{"keyCode":1,"downAt":0,"modifiers":["fn"]}]})",
         "keystrokes[0].modifiers[0]: unknown value 'fn'"},
        {R"({"maxPauseBetweenKeystrokes":"0.3","keystrokes":[]})",
         "maxPauseBetweenKeystrokes: expected a number"},
        {R"({"name":7,"keystrokes":[]})", "name: expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(testing::readError<KeySequenceDefinition>(c.json), c.error);
    }
}

TEST(KeySequenceDefinition, SavesAndLoadsFiles) {
    const TemporaryFolder folder;
    auto definition =
        readText(R"({"name":"sequence-x1y2z3","keystrokes":[{"keyCode":56,"downAt":0,"upAt":0.1}]})");
    const auto path = folder / "sequences" / "double-shift.json";
    // save succeeds even though the sequences folder does not exist yet.
    ASSERT_TRUE(definition.save(path));
    EXPECT_EQ(KeySequenceDefinition::load(path), definition);

    definition.name = "renamed";
    // Saving over an existing file replaces it, so the next load sees the new name.
    ASSERT_TRUE(definition.save(path));
    EXPECT_EQ(KeySequenceDefinition::load(path), definition);
}

TEST(KeySequenceDefinition, FileFailuresNameTheFile) {
    const TemporaryFolder folder;
    const auto missing = folder / "missing.json";
    // The error must begin with "cannot read" and the path; the reason after that comes from the
    // system and is not compared.
    EXPECT_EQ(KeySequenceDefinition::load(missing).error().find("cannot read " + missing.string() + ": "),
              0u);

    const auto broken = folder.put("broken.json", R"({"keystrokes":[{"downAt":0}]})");
    EXPECT_EQ(KeySequenceDefinition::load(broken).error(),
              "cannot read " + broken.string() + ": keystrokes[0]: missing member 'keyCode'");

    // A path below a plain file cannot be created, so save fails, and its error must contain the
    // path.
    const auto blocked = folder.put("plain-file", "") / "sequence.json";
    const auto saved = KeySequenceDefinition{}.save(blocked);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().find(blocked.string()), std::string::npos) << saved.error();
}

} // namespace
} // namespace fw
