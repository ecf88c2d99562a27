#include "profiles/ProfileResolver.h"

#include "base/JoinedPath.h"
#include "log/EventLog.h"
#include "log/LogText.h"

#include <algorithm>
#include <set>

namespace fw::ProfileResolver {
namespace {

void absolutize(std::string& file, const std::filesystem::path& dir) {
    if (!file.starts_with('/') && !file.starts_with('~')) {
        file = joinedPath(dir, file);
    }
}

} // namespace

std::vector<ProfileBinding> Resolution::bindings() const& {
    std::vector<ProfileBinding> out;
    out.reserve(resolved.size());
    for (const auto& item : resolved) {
        out.push_back(item.binding);
    }
    return out;
}

std::vector<ProfileBinding> Resolution::bindings() && {
    std::vector<ProfileBinding> out;
    out.reserve(resolved.size());
    for (auto& item : resolved) {
        out.push_back(std::move(item.binding));
    }
    return out;
}

ProfileBinding absolutized(ProfileBinding binding, const std::filesystem::path& dir) {
    if (auto* sequence = std::get_if<KeySequenceTrigger>(&binding.trigger.kind)) {
        absolutize(sequence->file, dir);
    }
    if (auto* shell = std::get_if<ShellFileAction>(&binding.action.kind)) {
        absolutize(shell->file, dir);
    } else if (auto* script = std::get_if<AppleScriptFileAction>(&binding.action.kind)) {
        absolutize(script->file, dir);
    }
    return binding;
}

namespace {

// The same decoding, or one alike: a file that cannot be read is decoded afresh at every read.
template <class Parsed> bool sameRead(const std::shared_ptr<Parsed>& a, const std::shared_ptr<Parsed>& b) {
    return a == b || (a && b && *a == *b);
}

} // namespace

bool Source::operator==(const Source& other) const {
    if (id != other.id || name != other.name || enabled != other.enabled || position != other.position ||
        !sameRead(profile, other.profile) || sequences.size() != other.sequences.size()) {
        return false;
    }
    return std::all_of(sequences.begin(), sequences.end(), [&](const auto& read) {
        const auto found = other.sequences.find(read.first);
        return found != other.sequences.end() && sameRead(read.second, found->second);
    });
}

std::vector<Source> sourcesOf(const Listing& listing) {
    std::vector<Source> sources;
    sources.reserve(listing.loaded.size());
    for (const auto& [info, file, identities, sequences] : listing.loaded) {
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
    for (const auto& [info, file, identities, sequences] : *loaded) {
        if (!info.enabled || *file) {
            continue;
        }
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
    std::set<std::string> seen;
    for (const auto& [key, entries] : *listing.index) {
        if (entries.size() > 1) {
            resolution.conflicts.emplace(key, entries);
        }
    }
    std::size_t capacity = 0;
    for (const auto& item : listing.loaded) {
        capacity += item.info.enabled && *item.profile ? (*item.profile)->bindings.size() : 0;
    }
    resolution.resolved.reserve(capacity);
    for (auto& [info, file, identities, sequences] : listing.loaded) {
        if (!info.enabled) {
            continue;
        }
        resolution.sequenceFiles.merge(sequences);
        if (!*file) {
            continue;
        }
        const Profile& profile = **file;
        if (!gridChosen) {
            resolution.grid = profile.grid.value_or(GridSpec::default_());
            gridChosen = true;
        }
        for (std::size_t j = 0; j < profile.bindings.size(); ++j) {
            const auto& binding = profile.bindings[j];
            // A disabled binding takes no identity, so it never hides a lower profile's binding.
            if (!binding.isEnabled() || !seen.insert(std::move(identities[j])).second) {
                continue;
            }
            // The one copy of the binding a load makes: the profile is shared with the store's cache.
            resolution.resolved.push_back({absolutized(binding, info.dir), info.id, info.name});
        }
    }
    return resolution;
}

tl::expected<Resolution, std::string> resolve(ProfileStore& store) {
    return list(store).map(merge);
}

} // namespace fw::ProfileResolver
