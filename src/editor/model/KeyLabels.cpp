/*
 * Turns keystrokes into text. keyToken puts the modifier symbols before the key name, and
 * asciiKeyToken rebuilds the same parts as lowercase ASCII words joined by hyphens. The two
 * sequence functions show at most a given number of tokens and then report how many keystrokes
 * there are, either as a count left over or as the full total.
 */
#include "editor/model/KeyLabels.h"

#include "base/UnicodeText.h"
#include "engine/KeyPressBinding.h"
#include "profiles/ModifierSymbols.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fw {
namespace {

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The separator goes before every piece except the first, so an empty list gives an empty
        // string.
        text += (i == 0 ? "" : std::string(separator)) + pieces[i];
    }
    return text;
}

} // namespace

std::string keyName(std::optional<std::int64_t> code) {
    // Only the empty case is handled here; a present code is passed to the keyName overload that
    // takes a plain code.
    return code ? keyName(*code) : "?";
}

std::string keyToken(const SequenceKeystroke& keystroke) {
    return modifierSymbols(keystroke.modifiers) + keyName(keystroke.keyCode);
}

std::string asciiKeyToken(const SequenceKeystroke& keystroke) {
    std::vector<std::string> pieces;
    // Absent modifiers read as none, each present one becoming its word in list order.
    for (const auto modifier : keystroke.modifiers.value_or(std::vector<ModifierName>{})) {
        pieces.emplace_back(modifierWord(modifier));
    }
    std::vector<std::string> keyWords;
    std::string word;
    // From the name the editor shows, so that a file reads as the keys do ("shift-shift", not the code).
    for (const char c : lowercased(keyName(keystroke.keyCode)) + " ") {
        if (isAsciiLetterOrDigit(c)) {
            word += c;
        } else if (!word.empty()) {
            keyWords.push_back(std::exchange(word, {}));
        }
    }
    // A name with no ASCII letter or digit falls back to the code, for example "key-123".
    pieces.push_back(keyWords.empty() ? "key-" + std::to_string(keystroke.keyCode) : joined(keyWords, "-"));
    return joined(pieces, "-");
}

std::string sequenceShortName(std::span<const SequenceKeystroke> keystrokes, std::size_t limit, bool ascii) {
    const std::size_t shown = std::min(keystrokes.size(), limit);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < shown; ++i) {
        tokens.push_back(ascii ? asciiKeyToken(keystrokes[i]) : keyToken(keystrokes[i]));
    }
    std::string text = joined(tokens, " ");
    // Only more keystrokes than the limit add the count left over; for example five keystrokes
    // with limit 3 end in " +2". With limit 0 the text is just that count.
    if (keystrokes.size() > shown) {
        text += " +" + std::to_string(keystrokes.size() - shown);
    }
    // The text is empty only when there are no keystrokes at all.
    return text.empty() ? "sequence" : text;
}

std::string sequenceSummaryText(const KeySequenceDefinition& definition, std::size_t limit) {
    const auto& keystrokes = definition.keystrokes;
    const std::size_t shown = std::min(keystrokes.size(), limit);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < shown; ++i) {
        tokens.push_back(keyToken(keystrokes[i]));
    }
    std::string text = joined(tokens, ", ");
    if (limit < keystrokes.size()) {
        text += ", …";
    }
    // The count covers every keystroke, not only the shown ones: six keystrokes with limit 4 give
    // four tokens, ", …" and "(6 keystrokes)".
    return text + "  (" + std::to_string(keystrokes.size()) + " keystrokes)";
}

} // namespace fw
