#pragma once

#include "profiles/ModifierName.h"
#include "profiles/RecordFields.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One recorded keystroke of a key sequence. Times are seconds from the first keystroke's key-down; they
// are kept for the sequence editor and take no part in matching.
struct SequenceKeystroke {
    std::int64_t keyCode = 0; // shared key-code space: 0x10000 and above are media and system keys
    std::optional<std::vector<ModifierName>> modifiers; // absent and empty both mean none
    double downAt = 0;
    std::optional<double> upAt;       // absent when no release was recorded
    std::optional<bool> requireKeyUp; // read through requiresKeyUp()
    bool operator==(const SequenceKeystroke&) const = default;

    // Files written before the flag existed leave it out; they expect the key to be released.
    bool requiresKeyUp() const { return requireKeyUp.value_or(true); }

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.required("keyCode", self.keyCode);
        f.optional("modifiers", self.modifiers);
        f.required("downAt", self.downAt);
        f.optional("upAt", self.upAt);
        f.optional("requireKeyUp", self.requireKeyUp);
    }
    static JsonResult<SequenceKeystroke> fromJson(const Json& j, const JsonPath& at) {
        return readRecord<SequenceKeystroke>(j, at);
    }
    Json toJson() const { return writeRecord(*this); }
};

// A recorded rhythm of keystrokes with the timing limits under which it is recognised; the content of a
// key-sequence file. Every member but the keystrokes has a default, and all of them are written back.
struct KeySequenceDefinition {
    std::string name = "unnamed";            // also the trigger description when the sequence fires
    bool autoNamed = false;                  // made from the keystrokes rather than typed by the user
    double minPauseBeforeFirstKeystroke = 0; // seconds of quiet before the first keystroke; <= 0: none
    double maxPauseBetweenKeystrokes = 0.3;  // longest gap between two key-downs
    double minSequenceDuration = 0;          // the sequence must take longer than this; <= 0: no minimum
    std::vector<SequenceKeystroke> keystrokes;
    bool operator==(const KeySequenceDefinition&) const = default;

    // Older files carry no "autoNamed"; their automatic names look like "sequence-a1b2c3".
    static bool isAutomaticName(std::string_view name);

    template <class Self, class Fields> static void fields(Self& self, Fields& f) {
        f.defaulted("name", self.name);
        f.defaulted("autoNamed", self.autoNamed);
        f.defaulted("minPauseBeforeFirstKeystroke", self.minPauseBeforeFirstKeystroke);
        f.defaulted("maxPauseBetweenKeystrokes", self.maxPauseBetweenKeystrokes);
        f.defaulted("minSequenceDuration", self.minSequenceDuration);
        f.required("keystrokes", self.keystrokes);
    }
    static JsonResult<KeySequenceDefinition> fromJson(const Json& j, const JsonPath& at);
    Json toJson() const { return writeRecord(*this); }

    // The text of a key-sequence file: read with JSON5 accepted, written pretty-printed with sorted members.
    static JsonResult<KeySequenceDefinition> fromText(std::string_view text) {
        return readDocument<KeySequenceDefinition>(text);
    }
    std::string toText() const { return writeDocument(*this); }

    // A key-sequence file. Failures are one line naming the file: "cannot read <path>: <reason>".
    static tl::expected<KeySequenceDefinition, std::string> load(const std::filesystem::path& path);
    // The text of the file at path, failing as load() does.
    static tl::expected<KeySequenceDefinition, std::string> decode(std::string_view text,
                                                                   const std::filesystem::path& path);
    // Written atomically; the file's folder is created when missing (a new profile has no "sequences" yet).
    tl::expected<void, std::string> save(const std::filesystem::path& path) const;
};

} // namespace fw
