#pragma once

#include "profiles/KeySequenceDefinition.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace fw {

// The key-sequence files the editor has read for its labels, by the path exactly as a binding stores it. A
// file that could not be read or decoded is remembered as having no definition, so it is not read again
// until its entry is dropped. Main thread only.
class SequenceLabelCache {
public:
    // Where relative paths resolve: the folder of the profile being edited, asked on every read.
    explicit SequenceLabelCache(std::function<std::filesystem::path()> activeProfileDir)
        : activeProfileDir_(std::move(activeProfileDir)) {}

    const std::optional<KeySequenceDefinition>& definition(const std::string& file);

    // The editor empties the cache on every load of a profile, and drops a file the sequence editor wrote.
    void clear() { defs_.clear(); }
    void remove(const std::string& file) { defs_.erase(file); }

private:
    std::function<std::filesystem::path()> activeProfileDir_;
    std::map<std::string, std::optional<KeySequenceDefinition>> defs_;
};

// A binding's sequence for its sentence: "(unrecorded)" without a file, the first three key tokens of a
// readable sequence, else the file's name without its extension.
std::string sequenceDisplayName(const std::optional<std::string>& file, SequenceLabelCache& cache);

// The line the trigger card shows beside a sequence's buttons: the first four key tokens and the count of a
// readable sequence; none without a file or when the file cannot be read or decoded.
std::optional<std::string> sequenceSummary(const std::string& file, SequenceLabelCache& cache);

} // namespace fw
