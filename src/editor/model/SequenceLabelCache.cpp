/*
 * Loads key-sequence files on first request and keeps each result in the map, failures included;
 * both label functions read through it. definition returns a reference into a std::map, which
 * stays valid until clear or remove drops that entry.
 */
#include "editor/model/SequenceLabelCache.h"

#include "editor/model/KeyLabels.h"

namespace fw {

const std::optional<KeySequenceDefinition>& SequenceLabelCache::definition(const std::string& file) {
    if (const auto found = defs_.find(file); found != defs_.end()) {
        return found->second;
    }
    const std::filesystem::path path(file);
    // A relative path resolves against the profile folder as it is at this first read. Later reads
    // use the entry stored under the same string, so a change of folder only takes effect after
    // clear().
    auto loaded = KeySequenceDefinition::load(path.is_absolute() ? path : activeProfileDir_() / path);
    std::optional<KeySequenceDefinition> definition;
    if (loaded) {
        definition = std::move(*loaded);
    }
    return defs_.emplace(file, std::move(definition)).first->second;
}

std::string sequenceDisplayName(const std::optional<std::string>& file, SequenceLabelCache& cache) {
    if (!file || file->empty()) {
        return "(unrecorded)";
    }
    const auto& definition = cache.definition(*file);
    if (definition && !definition->keystrokes.empty()) {
        return sequenceShortName(definition->keystrokes, 3, false);
    }
    return std::filesystem::path(*file).stem().string();
}

std::optional<std::string> sequenceSummary(const std::string& file, SequenceLabelCache& cache) {
    if (file.empty()) {
        return std::nullopt;
    }
    const auto& definition = cache.definition(file);
    if (!definition) {
        return std::nullopt;
    }
    return sequenceSummaryText(*definition, 4);
}

} // namespace fw
