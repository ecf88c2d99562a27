#include "ui/ProfileImportQuestion.h"

#include "base/Overloaded.h"
#include "ui/Sentence.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace fw {

namespace {

// Line breaks in UTF-8 beyond "\n": next line (U+0085), line and paragraph separators (U+2028, U+2029).
constexpr std::string_view lineBreaks[] = {"\u0085", "\u2028", "\u2029"};
// The other C1 controls and the controls of bidirectional text (U+061C, U+200E, U+200F, U+202A … U+202E,
// U+2066 … U+2069), which can run part of a line backwards.
constexpr std::string_view hiddenControls[] = {
    "\u0080", "\u0081", "\u0082", "\u0083", "\u0084", "\u0086", "\u0087", "\u0088", "\u0089",
    "\u008a", "\u008b", "\u008c", "\u008d", "\u008e", "\u008f", "\u0090", "\u0091", "\u0092",
    "\u0093", "\u0094", "\u0095", "\u0096", "\u0097", "\u0098", "\u0099", "\u009a", "\u009b",
    "\u009c", "\u009d", "\u009e", "\u009f", "\u061c", "\u200e", "\u200f", "\u202a", "\u202b",
    "\u202c", "\u202d", "\u202e", "\u2066", "\u2067", "\u2068", "\u2069"};

constexpr std::string_view lineBreakMark = "⏎";
constexpr std::string_view controlMark = "�";

// The length of the sequence from `table` that the text starts with, or 0.
template <std::size_t N>
std::size_t startsWithOneOf(std::string_view text, const std::string_view (&table)[N]) {
    for (const std::string_view sequence : table) {
        if (text.starts_with(sequence)) {
            return sequence.size();
        }
    }
    return 0;
}

// The bytes a mark may start at: the ASCII controls, and the three lead bytes every marked sequence beyond
// ASCII starts with. A table, so that the scan over a long command is one look-up a byte.
constexpr std::array<bool, 256> markStarts = [] {
    std::array<bool, 256> starts{};
    for (std::size_t byte = 0; byte < starts.size(); ++byte) {
        starts[byte] = byte < 0x20 || byte == 0x7f || byte == 0xc2 || byte == 0xd8 || byte == 0xe2;
    }
    return starts;
}();

bool mayStartMark(char c) {
    return markStarts[static_cast<unsigned char>(c)];
}

// The mark for the code point that starts `rest`, and how many bytes it takes; none when it shows as itself.
std::optional<std::pair<std::string_view, std::size_t>> markFor(std::string_view rest) {
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte == '\n') {
        return std::pair(lineBreakMark, std::size_t{1});
    }
    if (byte < 0x20 || byte == 0x7f) {
        return std::pair(controlMark, std::size_t{1});
    }
    if (const std::size_t length = startsWithOneOf(rest, lineBreaks)) {
        return std::pair(lineBreakMark, length);
    }
    if (const std::size_t length = startsWithOneOf(rest, hiddenControls)) {
        return std::pair(controlMark, length);
    }
    return std::nullopt;
}

// A line break, a control character or a change of writing direction could hide part of a command from the
// list, or make one entry pass for two: each shows as a visible mark instead. Plain runs are copied whole,
// so that a command of any length is read at the speed of memory.
void appendVisibly(std::string& line, std::string_view text) {
    auto at = text.begin();
    while (at != text.end()) {
        const auto next = std::find_if(at, text.end(), mayStartMark);
        line.append(at, next);
        if (next == text.end()) {
            break;
        }
        const auto rest = text.substr(static_cast<std::size_t>(next - text.begin()));
        const auto mark = markFor(rest);
        line += mark ? mark->first : rest.substr(0, 1);
        at = next + static_cast<std::ptrdiff_t>(mark ? mark->second : 1);
    }
}

// The pieces of one line, each shown visibly, in a string made once: a command may be megabytes long.
std::string visibleLine(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) {
        length += piece.size();
    }
    std::string line;
    line.reserve(length);
    for (const std::string_view piece : pieces) {
        appendVisibly(line, piece);
    }
    return line;
}

std::string withArguments(std::string_view label, const std::string& file,
                          const std::optional<std::string>& args) {
    return args && !args->empty() ? visibleLine({label, file, " ", *args}) : visibleLine({label, file});
}

} // namespace

ModalQuestion ProfileImportQuestion::question(const std::filesystem::path& file,
                                              const std::vector<ActionSpec>& actions) {
    ModalQuestion question{
        .title = "Add profile “" + file.stem().string() + "”?",
        .message = "It will be added to your profiles, enabled, at the bottom of the priority list. Profiles "
                   "you already have are detected and never added twice.",
        .buttons = {addButton, "Cancel"},
    };
    if (!actions.empty()) {
        question.message += "\n\nIts bindings can run or open these:";
        for (const ActionSpec& action : actions) {
            question.details.push_back(describe(action));
        }
    }
    return question;
}

std::string ProfileImportQuestion::describe(const ActionSpec& action) {
    return std::visit(
        Overloaded{
            [](const ShellAction& a) {
                return visibleLine({"Runs command: ", a.command});
            },
            [](const ShellFileAction& a) { return withArguments("Runs script: ", a.file, a.args); },
            [](const AppleScriptAction& a) {
                return visibleLine({"Runs AppleScript: ", a.source});
            },
            [](const AppleScriptFileAction& a) {
                return withArguments("Runs AppleScript file: ", a.file, a.args);
            },
            [](const OpenFileAction& a) {
                return visibleLine({"Opens file: ", a.path});
            },
            [](const OpenURLAction& a) {
                return visibleLine({"Opens URL: ", a.url});
            },
            [](const auto&) { return std::string("Acts on the desktop"); },
        },
        action.kind);
}

ModalQuestion ProfileImportQuestion::duplicateNotice(const std::string& name) {
    return ModalQuestion::notice("Already added", "This profile's content is identical to “" + name +
                                                      "”, which you already have. Nothing was imported.");
}

ModalQuestion ProfileImportQuestion::failureNotice(const std::filesystem::path& file,
                                                   const ProfileInterchange::ImportResult::Invalid& invalid) {
    // A file name may hold line breaks or controls of writing direction like any command, and so may the
    // cause, which names the file and what it holds.
    std::string message = visibleLine({file.string()}) + "\n\n" + invalid.reason;
    if (!invalid.cause.empty()) {
        message += "\n\n" + visibleLine({asSentence(invalid.cause)});
    }
    return ModalQuestion::notice("Import failed", message);
}

std::optional<ProfileInterchange::ImportResult>
ProfileImportQuestion::run(const std::filesystem::path& file, ProfileStore& store, Dialogs& dialogs,
                           const std::function<void(const std::string& existingID)>& showExisting,
                           const QWidget* about) {
    const auto ask = [&dialogs, about](ModalQuestion asked) {
        asked.about = about;
        return dialogs.ask(asked);
    };
    bool declined = false;
    auto result =
        ProfileInterchange::importProfile(file, store, [&](const ProfileInterchange::ImportResult& pending) {
            declined = ask(question(file, pending.actionsToReview)).index != 0;
            return !declined;
        });
    if (declined) {
        return std::nullopt;
    }
    if (const auto* duplicate = std::get_if<ProfileInterchange::ImportResult::Duplicate>(&result.outcome)) {
        if (showExisting) {
            showExisting(duplicate->existingID);
        }
        ask(duplicateNotice(duplicate->name));
    } else if (const auto* invalid =
                   std::get_if<ProfileInterchange::ImportResult::Invalid>(&result.outcome)) {
        ask(failureNotice(file, *invalid));
    }
    return result;
}

} // namespace fw
