#pragma once

#include "profiles/MergedBindings.h"
#include "profiles/ParsedFileCache.h"
#include "profiles/Profile.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace fw {

// The binding with the relative file of a key-sequence trigger, a shell-file action and an AppleScript-file
// action placed inside dir. Paths starting with "/" or "~" stay as they are, and so does an empty one.
ProfileBinding absolutized(ProfileBinding binding, const std::filesystem::path& dir);

// Every binding of a decoded profile as a merge puts it in force, in file order: the profile's own record,
// shared, unless a relative file in it has to be placed inside the profile's folder. Worked out where the
// profile is read ahead of a start, so that the start's merge copies no binding on the main thread.
using PlacedBindings = std::shared_ptr<const std::vector<MergedBindings::Record>>;

// file: a profile.json that decodes; dir: its folder. Safe to call from any thread.
PlacedBindings placedBindings(const std::shared_ptr<const ParsedFileCache<Profile>::Parsed>& file,
                              const std::filesystem::path& dir);

} // namespace fw
