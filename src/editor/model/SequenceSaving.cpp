#include "editor/model/SequenceSaving.h"

#include "editor/model/KeyLabels.h"
#include "editor/model/ProfilePaths.h"
#include "log/EventLog.h"

#include <system_error>

namespace fw {
namespace fs = std::filesystem;

namespace {

// Spaces and tabs only: a line break typed into the name stays part of it.
std::string trimmedName(std::string_view name) {
    constexpr std::string_view blanks = " \t";
    const auto first = name.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(name.substr(first, name.find_last_not_of(blanks) - first + 1));
}

// The name a file is named after: plain words, never key symbols.
std::string fileStem(const SequenceDraft& draft) {
    const std::string trimmed = trimmedName(draft.name);
    return sequenceFileSlug(trimmed.empty() ? sequenceShortName(draft.keystrokes, 3, true) : trimmed);
}

struct Target {
    fs::path file;
    std::string reported; // what the binding stores
    bool made = false;    // a new file named by the save, not one that was there or was chosen
};

// The first free "sequences/<stem>.json", "sequences/<stem>-2.json", ...: no file there and no binding
// naming it. None when the "sequences" folder leads out of the profile folder.
std::optional<Target> newFile(const SequenceDraft& draft, const SequenceSaveServices& services) {
    const std::string stem = fileStem(draft);
    for (int n = 1;; ++n) {
        const std::string candidate = "sequences/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
        const auto file = pathInsideFolder(services.profileFolder, candidate);
        if (!file) {
            return std::nullopt;
        }
        std::error_code error;
        if (!fs::exists(*file, error) && !fs::is_symlink(*file, error) && !services.fileShared(candidate)) {
            return Target{*file, candidate, true};
        }
    }
}

// The binding's own file is rewritten only when it lies inside the profile folder and nothing else uses it;
// otherwise the binding moves to a new file and the old one stays as it was.
std::optional<Target> chooseTarget(const SequenceDraft& draft, const SequenceEditContext& context,
                                   const std::optional<fs::path>& destination,
                                   const SequenceSaveServices& services) {
    if (destination) {
        return Target{*destination, relativeToConfig(*destination, services.profileFolder)};
    }
    if (!context.file.empty() && !services.fileShared(context.file)) {
        if (const auto inside = pathInsideFolder(services.profileFolder, context.file)) {
            return Target{*inside, relativeToConfig(*inside, services.profileFolder)};
        }
    }
    return newFile(draft, services);
}

} // namespace

SequenceDraft SequenceDraft::from(const KeySequenceDefinition& definition) {
    return {definition.autoNamed ? std::string() : definition.name, definition.minPauseBeforeFirstKeystroke,
            definition.maxPauseBetweenKeystrokes, definition.minSequenceDuration, definition.keystrokes};
}

KeySequenceDefinition sequenceDefinition(const SequenceDraft& draft) {
    const std::string trimmed = trimmedName(draft.name);
    KeySequenceDefinition definition;
    definition.autoNamed = trimmed.empty();
    definition.name = definition.autoNamed ? sequenceShortName(draft.keystrokes, 3, false) : trimmed;
    definition.minPauseBeforeFirstKeystroke = draft.idleBefore;
    definition.maxPauseBetweenKeystrokes = draft.maxPause;
    definition.minSequenceDuration = draft.minDuration;
    definition.keystrokes = draft.keystrokes;
    return definition;
}

std::string sequenceFileProposal(const SequenceDraft& draft) {
    return fileStem(draft) + ".json";
}

fs::path prepareSequencesFolder(const fs::path& profileFolder) {
    const fs::path folder = profileFolder / "sequences";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

std::string relativeToConfig(const fs::path& file, const fs::path& profileFolder) {
    std::string base = profileFolder.lexically_normal().generic_string();
    if (!base.ends_with('/')) {
        base += '/';
    }
    const std::string path = file.lexically_normal().generic_string();
    return path.starts_with(base) ? path.substr(base.size()) : path;
}

fs::path sequenceFileLocation(const std::string& storedPath, const fs::path& profileFolder) {
    const fs::path path(storedPath);
    return (path.is_absolute() ? path : profileFolder / path).lexically_normal();
}

tl::expected<std::string, std::string> saveSequence(const SequenceDraft& draft,
                                                    const SequenceEditContext& context,
                                                    const std::optional<fs::path>& destination,
                                                    const SequenceSaveServices& services) {
    const KeySequenceDefinition definition = sequenceDefinition(draft);
    const auto target = chooseTarget(draft, context, destination, services);
    if (!target) {
        const std::string line = "Sequence save FAILED (" + (services.profileFolder / "sequences").string() +
                                 "): the folder leads out of the profile folder";
        services.log.append(line);
        return tl::unexpected(line);
    }
    if (const auto saved = definition.save(target->file); !saved) {
        const std::string line = "Sequence save FAILED (" + target->file.string() + "): " + saved.error();
        services.log.append(line);
        return tl::unexpected(line);
    }
    services.log.append("Sequence '" + definition.name + "' saved → " + target->reported + " (" +
                        std::to_string(definition.keystrokes.size()) + " keystrokes)");
    if (target->made && services.madeFile) {
        services.madeFile(target->file);
    }
    services.reloadEngine();
    return target->reported;
}

} // namespace fw
