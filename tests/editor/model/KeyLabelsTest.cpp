/*
 * Checks how keystrokes become readable labels: single key names, display and file-name tokens,
 * short names and summary lines. It also checks SequenceLabelCache, which reads sequence files
 * from a folder the cache asks for, remembers each result per path string, and forgets entries on
 * remove or clear.
 */
#include "editor/model/KeyLabels.h"

#include "editor/model/SequenceLabelCache.h"
#include "editor/model/ValueMaking.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

constexpr auto command = ModifierName::command;
constexpr auto shift = ModifierName::shift;
constexpr auto control = ModifierName::control;
constexpr auto option = ModifierName::option;

// Builds a keystroke pressed at time 0 with no release time, which is all the labels need.
SequenceKeystroke key(std::int64_t code, std::optional<Mods> modifiers = std::nullopt) {
    return SequenceKeystroke{
        .keyCode = code, .modifiers = std::move(modifiers), .downAt = 0, .upAt = {}, .requireKeyUp = {}};
}

TEST(KeyLabelsTest, KeyNames) {
    struct Case {
        std::optional<std::int64_t> code;
        const char* name;
    };
    // Codes without a name read as "key N", including negative ones. Media keys are offset by
    // 0x10000, and an unnamed media key reads as "media key N".
    const Case cases[] = {
        {std::nullopt, "?"},
        {0, "A"},
        {10, "key 10"},
        {36, "Enter"},
        {-5, "key -5"},
        {126, "↑"},
        {127, "key 127"},
        {0x10000 + 16, "⏯ Play/Pause"},
        {0x10000 + 99, "media key 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyName(c.code), c.name);
    }
}

TEST(KeyLabelsTest, KeyTokensForDisplayAndForFileNames) {
    struct Case {
        SequenceKeystroke keystroke;
        const char* display;
        const char* ascii;
    };
    // Display tokens list the modifiers in a fixed order, Shift before Super, whatever order they
    // are stored in, while file-name tokens keep the stored order. Keys with no plain name, such
    // as the left arrow, become "key-N" in file names.
    const Case cases[] = {
        {key(1, Mods{command, shift}), "Shift+Super+S", "cmd-shift-s"},
        {key(1, Mods{shift, command}), "Shift+Super+S", "shift-cmd-s"},
        {key(96), "F5", "f5"},
        {key(96, Mods{control}), "Ctrl+F5", "ctrl-f5"},
        {key(123), "←", "key-123"},
        {key(81, Mods{option}), "Alt+= (pad)", "opt-pad"},
        {key(67), "* (pad)", "pad"},
        {key(82), "0 (pad)", "0-pad"},
        {key(116), "⇞ Page Up", "page-up"},
        {key(63), "Fn", "fn"},
        // File names read as the keys are shown, modifier keys pressed on their own included.
        {key(51, Mods{command}), "Super+Backspace", "cmd-backspace"},
        {key(117), "Delete", "delete"},
        {key(36, Mods{control, option}), "Ctrl+Alt+Enter", "ctrl-opt-enter"},
        {key(76), "Enter (pad)", "enter-pad"},
        {key(54), "Super (right)", "super-right"},
        {key(55), "Super", "super"},
        {key(56), "Shift", "shift"},
        {key(46, Mods{option, control}), "Ctrl+Alt+M", "opt-ctrl-m"},
        {key(0x10000 + 16), "⏯ Play/Pause", "play-pause"},
        {key(0, Mods{}), "A", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(keyToken(c.keystroke), c.display);
        EXPECT_EQ(asciiKeyToken(c.keystroke), c.ascii);
    }
}

TEST(KeyLabelsTest, ShortNamesShowTheFirstKeystrokesAndCountTheRest) {
    const std::vector<SequenceKeystroke> five{key(0, Mods{command, shift}), key(11), key(8), key(2), key(14)};
    // The first three keystrokes are spelled out, separated by spaces, and the other two are
    // counted as "+2". The true flag switches to the file-name tokens.
    EXPECT_EQ(sequenceShortName(five, 3, false), "Shift+Super+A B C +2");
    EXPECT_EQ(sequenceShortName(five, 3, true), "cmd-shift-a b c +2");
    // Exactly as many keystrokes as the limit adds no count; one more adds "+1".
    EXPECT_EQ(sequenceShortName(std::span(five).first(3), 3, false), "Shift+Super+A B C");
    EXPECT_EQ(sequenceShortName(std::span(five).first(4), 3, false), "Shift+Super+A B C +1");
    // An empty sequence falls back to the word "sequence".
    EXPECT_EQ(sequenceShortName({}, 3, false), "sequence");
    // A limit of zero spells out nothing but still appends the count, which leaves a leading
    // space.
    EXPECT_EQ(sequenceShortName(five, 0, true), " +5");
}

TEST(KeyLabelsTest, SummaryListsUpToTheLimitAndAlwaysCounts) {
    KeySequenceDefinition definition;
    definition.keystrokes = {key(0), key(11), key(8), key(2), key(14), key(3)};
    // Past the limit of four, the list ends with an ellipsis, and the total is always given in
    // brackets, even for 1 or 0 keystrokes.
    EXPECT_EQ(sequenceSummaryText(definition, 4), "A, B, C, D, …  (6 keystrokes)");
    definition.keystrokes.resize(4);
    EXPECT_EQ(sequenceSummaryText(definition, 4), "A, B, C, D  (4 keystrokes)");
    definition.keystrokes.resize(1);
    EXPECT_EQ(sequenceSummaryText(definition, 4), "A  (1 keystrokes)");
    definition.keystrokes.clear();
    EXPECT_EQ(sequenceSummaryText(definition, 4), "  (0 keystrokes)");
}

class SequenceLabelCacheTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Counts how often the cache asks for its folder, which shows when a file is actually read
    // again.
    int dirAsked = 0;
    SequenceLabelCache cache{[this] {
        ++dirAsked;
        return folder.path();
    }};

    void write(const char* name, const char* json) { folder.put(name, json); }
};

TEST_F(SequenceLabelCacheTest, LabelsComeFromTheKeystrokesElseTheFileName) {
    // The file uses unquoted keys, which the reader accepts. A file with keystrokes is labelled by
    // them, while an empty, broken or missing file is labelled by its name without the folder or
    // the .json extension.
    write("sequences/copy-line.json", R"({keystrokes: [{keyCode: 8, modifiers: ["command"], downAt: 0},
                                                       {keyCode: 8, downAt: 0.1}], name: "copy"})");
    write("sequences/empty.json", R"({"keystrokes": []})");
    write("sequences/broken.json", "{keystrokes: [");
    // No file, or an empty path, gives the fixed "(unrecorded)" label without touching the cache.
    EXPECT_EQ(sequenceDisplayName(std::nullopt, cache), "(unrecorded)");
    EXPECT_EQ(sequenceDisplayName(std::string(), cache), "(unrecorded)");
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/copy-line.json"), cache), "Super+C C");
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/empty.json"), cache), "empty");
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/broken.json"), cache), "broken");
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/missing.json"), cache), "missing");
    // An absolute path to the same file gives the same label.
    EXPECT_EQ(sequenceDisplayName((folder / "sequences/copy-line.json").string(), cache), "Super+C C");
}

TEST_F(SequenceLabelCacheTest, AFileIsReadOnceUntilItsEntryIsDropped) {
    EXPECT_FALSE(cache.definition("sequences/later.json"));
    write("sequences/later.json", R"({"keystrokes": [{"keyCode": 0, "downAt": 0}]})");
    // The result for a file that was missing is cached, so writing the file afterwards does not
    // change the answer until the entry is dropped.
    EXPECT_FALSE(cache.definition("sequences/later.json")) << "a missing file is remembered";
    EXPECT_EQ(dirAsked, 1);

    // Dropping the entry makes the next lookup read the file again, which asks for the folder a
    // second time.
    cache.remove("sequences/later.json");
    ASSERT_TRUE(cache.definition("sequences/later.json"));
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/later.json"), cache), "A");

    // An absolute path to the same file is an entry of its own, and reads no folder.
    ASSERT_TRUE(cache.definition((folder / "sequences/later.json").string()));
    // The count of 2 comes from the read again after remove; the absolute path added none.
    EXPECT_EQ(dirAsked, 2);

    write("sequences/later.json", R"({"keystrokes": [{"keyCode": 11, "downAt": 0}]})");
    // clear drops every entry, so the rewritten file is read fresh and gives "B".
    cache.clear();
    EXPECT_EQ(sequenceDisplayName(std::string("sequences/later.json"), cache), "B");
}

TEST_F(SequenceLabelCacheTest, TheSummaryLineShowsFourKeysAndTheCountOfAReadableFile) {
    write("sequences/six.json", R"({keystrokes: [{keyCode: 0, modifiers: ["command", "shift"], downAt: 0},
        {keyCode: 11, downAt: 0.1}, {keyCode: 8, downAt: 0.2}, {keyCode: 2, downAt: 0.3},
        {keyCode: 14, downAt: 0.4}, {keyCode: 3, downAt: 0.5}]})");
    write("sequences/four.json", R"({keystrokes: [{keyCode: 0, downAt: 0}, {keyCode: 11, downAt: 0.1},
        {keyCode: 8, downAt: 0.2}, {keyCode: 2, downAt: 0.3}]})");
    write("sequences/none.json", R"({"keystrokes": []})");
    write("sequences/broken.json", "{keystrokes: [");
    const struct {
        std::string file;
        std::optional<std::string> line;
    } cases[] = {
        {"", std::nullopt},
        {"sequences/missing.json", std::nullopt},
        {"sequences/broken.json", std::nullopt},
        {"sequences/none.json", "  (0 keystrokes)"},
        {"sequences/four.json", "A, B, C, D  (4 keystrokes)"},
        {"sequences/six.json", "Shift+Super+A, B, C, D, …  (6 keystrokes)"},
        {(folder / "sequences/four.json").string(), "A, B, C, D  (4 keystrokes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(sequenceSummary(c.file, cache), c.line);
    }
}

} // namespace
} // namespace fw
