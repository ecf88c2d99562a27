#pragma once

#include "profiles/GridSpec.h"
#include "profiles/ProfileBinding.h"
#include "profiles/ProfileStore.h"

#include <filesystem>
#include <map>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// Merges the enabled profiles of the library, by priority, into the one configuration that runs. Each
// call reads the profiles afresh; there is no state.
namespace ProfileResolver {

// One merged binding and the profile it came from.
struct ResolvedBinding {
    ProfileBinding binding; // its sequence and script paths made absolute
    std::string profileID;
    std::string profileName;
    bool operator==(const ResolvedBinding&) const = default;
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
    std::vector<ProfileBinding> bindings() const&;
    // The same, moved out of a resolution that is not used again.
    std::vector<ProfileBinding> bindings() &&;
};

// A profile that cannot be loaded is skipped with a line in the activity log that says why. Fails, with
// the reason, only when the index cannot be read: that is no empty library.
tl::expected<Resolution, std::string> resolve(ProfileStore& store);

// The binding with the relative file of a key-sequence trigger, a shell-file action and an AppleScript-file
// action placed inside dir. Paths starting with "/" or "~" stay as they are.
ProfileBinding absolutized(ProfileBinding binding, const std::filesystem::path& dir);

} // namespace ProfileResolver
} // namespace fw
