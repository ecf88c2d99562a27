#pragma once

#include "profiles/GridSpec.h"
#include "profiles/MergedBindings.h"
#include "profiles/ProfileBinding.h"
#include "profiles/ProfileStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// Merges the enabled profiles of the library, by priority, into the one configuration that runs. Each
// call reads the profiles afresh; there is no state.
namespace ProfileResolver {

// One merged binding and the profile it came from.
struct ResolvedBinding {
    // Its sequence and script paths made absolute; never null. The profile's own decoded record when none
    // had to change.
    MergedBindings::Record binding;
    std::string profileID;
    std::string profileName;
    // By the binding's content.
    bool operator==(const ResolvedBinding& other) const;
};

struct Resolution {
    // Highest priority profile first, each profile's bindings in file order; one binding per trigger.
    std::vector<ResolvedBinding> resolved;
    // Every trigger identity that the store's trigger index lists more than once.
    std::map<std::string, std::vector<ProfileStore::IndexEntry>> conflicts;
    // The grid of the first enabled profile that loads, else the default grid.
    GridSpec grid = GridSpec::default_();
    // The key-sequence files of the enabled profiles as the merge read them for the identities, for whoever
    // goes on to use this resolution's sequences within the same load.
    ProfileStore::SequenceReads sequenceFiles;

    // What the engine wires: the resolved bindings without their origin.
    MergedBindings bindings() const&;
    // The same, moved out of a resolution that is not used again.
    MergedBindings bindings() &&;
};

// The profiles as one load reads them for a merge, and the store's trigger index as it stands after it.
struct Listing {
    std::vector<ProfileStore::LoadedProfile> loaded; // with the identities of the enabled profiles
    std::shared_ptr<const ProfileStore::TriggerIndex> index;
    // Why each enabled profile that could not be loaded is skipped, by profile id.
    std::map<std::string, std::string> skipped;
};

// What a merge is made from, for one listed profile: how it is listed, its profile.json as decoded and, when
// it is enabled, the key-sequence files its bindings' identities were read from. A file found unchanged is
// the same decoding; one that cannot be read again, or decodes again alike, is the same by content.
struct Source {
    std::string id;
    std::string name;
    bool enabled = true;
    std::int64_t position = 0;
    std::shared_ptr<const ProfileStore::ProfileFile> profile;
    ProfileStore::SequenceReads sequences;
    bool operator==(const Source& other) const;
};
// Listings with equal sources merge alike: a load that finds them so need not merge again.
std::vector<Source> sourcesOf(const Listing& listing);

// A profile that cannot be loaded is skipped with a line in the activity log that says why, unless `told`
// (the `skipped` of a load just before) gave that same reason for it already. Fails, with the reason, only
// when the index cannot be read: that is no empty library.
tl::expected<Listing, std::string> list(ProfileStore& store,
                                        const std::map<std::string, std::string>& told = {});
// The merge of a listing.
Resolution merge(Listing listing);
// Both.
tl::expected<Resolution, std::string> resolve(ProfileStore& store);

} // namespace ProfileResolver
} // namespace fw
