/*
 * Turns the store's profiles into one merged configuration: `list` loads every profile with its
 * trigger identities and the store's trigger index, logging enabled profiles that fail to load,
 * and `merge` walks that listing in order, keeping the first enabled binding for each identity.
 * `resolve` runs both in turn. `sourcesOf` and `Source` equality let a caller compare two listings
 * and skip a merge that would come out the same.
 */
#include "profiles/ProfileResolver.h"

#include "log/EventLog.h"
#include "log/LogText.h"
#include "profiles/SameContent.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace fw::ProfileResolver {

// Bindings are compared by content with `sameContent`, so two separately decoded records of the
// same binding are equal.
bool ResolvedBinding::operator==(const ResolvedBinding& other) const {
    return sameContent(binding, other.binding) && profileID == other.profileID &&
           profileName == other.profileName;
}

MergedBindings Resolution::bindings() const& {
    std::vector<MergedBindings::Record> records;
    records.reserve(resolved.size());
    for (const auto& item : resolved) {
        records.push_back(item.binding);
    }
    return MergedBindings(std::move(records));
}

MergedBindings Resolution::bindings() && {
    std::vector<MergedBindings::Record> records;
    records.reserve(resolved.size());
    for (auto& item : resolved) {
        records.push_back(std::move(item.binding));
    }
    return MergedBindings(std::move(records));
}

bool Source::operator==(const Source& other) const {
    // Checking the sizes first matters: with equal sizes, finding every key of this map in the
    // other proves both hold the same keys.
    if (id != other.id || name != other.name || enabled != other.enabled || position != other.position ||
        !sameContent(profile, other.profile) || sequences.size() != other.sequences.size()) {
        return false;
    }
    return std::all_of(sequences.begin(), sequences.end(), [&](const auto& read) {
        const auto found = other.sequences.find(read.first);
        return found != other.sequences.end() && sameContent(read.second, found->second);
    });
}

std::vector<Source> sourcesOf(const Listing& listing) {
    std::vector<Source> sources;
    sources.reserve(listing.loaded.size());
    for (const auto& [info, file, identities, sequences, placed] : listing.loaded) {
        sources.push_back({info.id, info.name, info.enabled, info.position, file, sequences});
    }
    return sources;
}

tl::expected<Listing, std::string> list(ProfileStore& store, const std::map<std::string, std::string>& told) {
    auto loaded = store.loadIdentified();
    if (!loaded) {
        return tl::unexpected(std::move(loaded.error()));
    }
    auto index = store.triggerIndex(*loaded);
    std::map<std::string, std::string> skipped;
    for (const auto& [info, file, identities, sequences, placed] : *loaded) {
        // A loaded profile's file is truthy, so only enabled profiles whose load failed go on;
        // disabled ones never appear in `skipped`.
        if (!info.enabled || *file) {
            continue;
        }
        // The log line is left out only when `told` gave this exact reason; a changed reason is
        // logged again.
        if (const auto said = told.find(info.id); said == told.end() || said->second != file->error()) {
            store.eventLog().append("Profiles: cannot load '" + escapedForLog(info.id) +
                                    "' — skipped: " + escapedForLog(file->error()));
        }
        skipped.emplace(info.id, file->error());
    }
    return Listing{std::move(*loaded), std::move(index), std::move(skipped)};
}

Resolution merge(Listing listing) {
    Resolution resolution;
    bool gridChosen = false;
    // Views of the listing's identities, which outlive the merge.
    std::unordered_set<std::string_view> seen;
    for (const auto& [key, entries] : *listing.index) {
        if (entries.size() > 1) {
            resolution.conflicts.emplace(key, entries);
        }
    }
    // An upper bound: bindings that are disabled or hidden by a higher profile are counted but
    // dropped below.
    std::size_t capacity = 0;
    for (const auto& item : listing.loaded) {
        capacity += item.info.enabled && *item.profile ? (*item.profile)->bindings.size() : 0;
    }
    resolution.resolved.reserve(capacity);
    for (auto& [info, file, identities, sequences, placed] : listing.loaded) {
        if (!info.enabled) {
            continue;
        }
        // Sequence reads are taken even when the profile.json failed to load; a key already taken
        // by an earlier profile stays as it is.
        resolution.sequenceFiles.merge(sequences);
        if (!*file) {
            continue;
        }
        const Profile& profile = **file;
        // The load's placed bindings are reused when it has them; otherwise they are worked out
        // from the file and the profile's folder.
        const PlacedBindings inForce = placed ? placed : placedBindings(file, info.dir);
        if (!gridChosen) {
            resolution.grid = profile.grid.value_or(GridSpec::default_());
            gridChosen = true;
        }
        for (std::size_t j = 0; j < profile.bindings.size(); ++j) {
            const auto& binding = profile.bindings[j];
            // A disabled binding takes no identity, so it never hides a lower profile's binding.
            if (!binding.isEnabled() || !seen.insert((*identities)[j]).second) {
                continue;
            }
            resolution.resolved.push_back({(*inForce)[j], info.id, info.name});
        }
    }
    return resolution;
}

tl::expected<Resolution, std::string> resolve(ProfileStore& store) {
    // No `told` is passed, so every profile that fails to load is logged.
    return list(store).map(merge);
}

} // namespace fw::ProfileResolver
