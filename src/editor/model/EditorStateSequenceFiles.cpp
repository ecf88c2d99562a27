// The sequence files the editor made while it ran, and their removal once a saved profile no longer needs
// them.
#include "editor/model/EditorState.h"
#include "editor/model/SequenceLabelCache.h"
#include "log/EventLog.h"
#include "profiles/ConfigPaths.h"
#include "profiles/Profile.h"

#include <algorithm>
#include <system_error>

namespace fw {
namespace fs = std::filesystem;

void EditorState::noteMadeSequenceFile(const fs::path& file) {
    madeSequenceFiles_.insert(file.lexically_normal());
}

void EditorState::removeUnusedMadeSequenceFiles(const Profile& written,
                                                const std::map<std::string, std::string>& renames) {
    const fs::path folder = services_.paths.activeProfileDir();
    for (const auto& [from, to] : renames) {
        // A renamed file is still the editor's own under its new name.
        if (madeSequenceFiles_.erase(sequenceFileLocation(from, folder)) > 0) {
            madeSequenceFiles_.insert(sequenceFileLocation(to, folder));
        }
    }
    const auto refersTo = [&](const std::string& stored, const fs::path& file) {
        return !stored.empty() && sequenceFileLocation(stored, folder) == file;
    };
    const auto inUse = [&](const fs::path& file) {
        // The editor's own list counts too: an incomplete binding stays there with its file, unsaved.
        return std::ranges::any_of(written.bindings,
                                   [&](const ProfileBinding& stored) {
                                       const auto* sequence =
                                           std::get_if<KeySequenceTrigger>(&stored.trigger.kind);
                                       return sequence && refersTo(sequence->file, file);
                                   }) ||
               std::ranges::any_of(bindings_, [&](const EditableBinding& b) {
                   return b.triggerKind == KeySequenceTrigger::type &&
                          refersTo(stringValue(b.triggerValues, "file").value_or(""), file);
               });
    };
    for (auto it = madeSequenceFiles_.begin(); it != madeSequenceFiles_.end();) {
        const std::string relative = relativeToConfig(*it, folder);
        // Files made for another profile wait until that profile is saved.
        if (fs::path(relative).is_absolute() || inUse(*it)) {
            ++it;
            continue;
        }
        std::error_code error;
        if (fs::remove(*it, error)) {
            log("Sequence file removed: " + relative + " — no binding refers to it any more");
        }
        seqIdentityCache_.erase(relative);
        services_.sequenceLabels.remove(relative);
        it = madeSequenceFiles_.erase(it);
    }
}

} // namespace fw
