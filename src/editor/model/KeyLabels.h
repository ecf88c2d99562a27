#pragma once

#include "profiles/KeySequenceDefinition.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace fw {

// The display name of a key code: "?" for none, a media key's name from 0x10000 on, the keyboard's table
// below that, and "key " + the code for codes without a name.
std::string keyName(std::optional<std::int64_t> code);

// The modifiers then the key name, as a PC keyboard writes a chord: "Ctrl+Shift+S", "F5".
std::string keyToken(const SequenceKeystroke& keystroke);

// Plain ASCII words for file names: "cmd-shift-a", "page-up", "key-123" for keys whose name has no letter or
// digit.
std::string asciiKeyToken(const SequenceKeystroke& keystroke);

// The first `limit` keystrokes as tokens joined with a space, " +" and the number left over, "sequence" when
// empty.
std::string sequenceShortName(std::span<const SequenceKeystroke> keystrokes, std::size_t limit, bool ascii);

// "A, B, C, D, …  (6 keystrokes)": the first `limit` key tokens and the count.
std::string sequenceSummaryText(const KeySequenceDefinition& definition, std::size_t limit);

} // namespace fw
