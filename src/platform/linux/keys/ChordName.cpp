/*
 * Builds the log names of key and mouse chords. modifierNames turns the flag bits into each held
 * modifier's key name followed by "+", always in Control, Option, Shift, Command order whatever
 * the bits' order. keyChordName and buttonChordName then append the key's name from KeyNames, or
 * the mouse button's name.
 */
#include "platform/linux/keys/ChordName.h"

#include "platform/KeyNames.h"
#include "platform/MouseButtonName.h"
#include "platform/linux/keys/Keysyms.h"

#include <array>
#include <fmt/format.h>

namespace fw {

namespace {

// Example: flags with both the shift and control bits give the control key's name, "+", then the
// shift key's name, "+"; flags with none of the four bits give "".
std::string modifierNames(std::uint64_t flags) {
    struct Modifier {
        std::uint64_t flag;
        std::int64_t key; // the modifier's own key, whose name it goes by
    };
    // Control, Option, Shift and Command, in the order the editor writes them.
    constexpr std::array modifiers{Modifier{Keysyms::controlFlag, 59}, Modifier{Keysyms::optionFlag, 58},
                                   Modifier{Keysyms::shiftFlag, 56}, Modifier{Keysyms::commandFlag, 55}};
    const auto& names = KeyNames::names();
    std::string name;
    for (const auto& modifier : modifiers) {
        if ((flags & modifier.flag) != 0) {
            name += std::string(names.at(modifier.key)) + "+";
        }
    }
    return name;
}

} // namespace

std::string keyChordName(const InputTap::Swallowable::Press& key) {
    const auto& names = KeyNames::names();
    const auto found = names.find(key.code);
    // A code missing from KeyNames still names the chord, by number: code 300 with no modifiers
    // gives "key code 300".
    return modifierNames(key.flags) +
           (found != names.end() ? std::string(found->second) : fmt::format("key code {}", key.code));
}

std::string buttonChordName(const InputTap::Swallowable::Press& button) {
    return modifierNames(button.flags) + mouseButtonName(button.code);
}

} // namespace fw
