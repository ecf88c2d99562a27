#pragma once

#include "editor/model/SheetRequests.h"
#include "profiles/KeySequenceDefinition.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

class EventLog;

// What the key-sequence editor holds while it is open: the name as typed, the three timing limits in seconds
// and its own list of keystrokes.
struct SequenceDraft {
    std::string name;
    double idleBefore = 0;
    double maxPause = 0.3;
    double minDuration = 0;
    std::vector<SequenceKeystroke> keystrokes;
    bool operator==(const SequenceDraft&) const = default;

    // The editor's starting state: an automatic name is never shown as if the user had typed it.
    static SequenceDraft from(const KeySequenceDefinition& definition);
};

// What saving a sequence asks of the rest of the program. All must outlive the call.
struct SequenceSaveServices {
    std::filesystem::path profileFolder; // the active profile's folder
    EventLog& log;
    // Applies the new file to the engine: stopped, reloaded and started again when it runs.
    std::function<void()> reloadEngine;
    // Whether another binding, or the saved profile, refers to the file by this stored path: such a file is
    // never rewritten, so that their rhythm stays.
    std::function<bool(const std::string& storedPath)> fileShared;
    // Told of every new file this save made in "sequences/" for the binding, so that the editor may remove
    // it again once nothing refers to it. Never told of a file the user chose.
    std::function<void(const std::filesystem::path& file)> madeFile{};
};

// The file's content: the name trimmed of spaces and tabs, or when nothing is left the short name of the
// keystrokes with key symbols, then marked as automatic.
KeySequenceDefinition sequenceDefinition(const SequenceDraft& draft);

// The file name a save panel proposes: the slug of the trimmed name, or of the keystrokes' plain short name,
// with ".json".
std::string sequenceFileProposal(const SequenceDraft& draft);

// The active profile's "sequences" folder, created when missing (a failure is left to the save to report).
std::filesystem::path prepareSequencesFolder(const std::filesystem::path& profileFolder);

// The path a binding stores for a file: relative to the profile folder with "/" separators when the file
// lies inside it ("." and ".." resolved first), the absolute path otherwise.
std::string relativeToConfig(const std::filesystem::path& file, const std::filesystem::path& profileFolder);

// Where a stored sequence path leads, for telling whether two bindings share a file: a relative path from
// the profile folder, "." and ".." resolved.
std::filesystem::path sequenceFileLocation(const std::string& storedPath,
                                           const std::filesystem::path& profileFolder);

// Writes the draft as the binding's sequence file and returns the path the binding is to store; the engine
// is reloaded and "Sequence '<name>' saved → <path> (<n> keystrokes)" is logged. To a destination when one
// is chosen; otherwise over the binding's own file when it lies inside the profile folder and nothing else
// refers to it, or else a new, uniquely named file in "sequences/", of which madeFile is told. The file is
// replaced atomically. On a
// failure "Sequence save FAILED (<file>): <reason>" is logged, nothing else happens, and the error holds
// that line.
tl::expected<std::string, std::string> saveSequence(const SequenceDraft& draft,
                                                    const SequenceEditContext& context,
                                                    const std::optional<std::filesystem::path>& destination,
                                                    const SequenceSaveServices& services);

} // namespace fw
