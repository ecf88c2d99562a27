#pragma once

#include "profiles/ActionSpec.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

namespace fw {

class ProfileStore;

// Profile exchange files ("*.fwprofile"): ZIP archives whose top level holds the contents of one profile
// folder (profile.json, "sequences", "scripts" and whatever else the folder held). Writes one for a single
// profile or for the merged configuration of all enabled profiles, and reads one into the profile library,
// never adding content that is already installed. Each operation works in a folder of its own under the
// system's temporary folder, readable by the user only and removed when the operation ends. Failures go to
// the store's activity log. Main thread only.
namespace ProfileInterchange {

// The extension of exchange files, without its dot: what save panels propose and dropped files are
// compared against (lower-cased).
inline constexpr std::string_view fileExtension = "fwprofile";

struct ImportResult {
    // A new profile installed in the folder profiles/<id> with the display name name.
    struct Added {
        std::string id;
        std::string name;
        bool operator==(const Added&) const = default;
    };
    // The same content is installed already as profile existingID, listed as name; nothing was added.
    struct Duplicate {
        std::string existingID;
        std::string name;
        bool operator==(const Duplicate&) const = default;
    };
    // Nothing was added; reason is a sentence for the user, and cause what is wrong with the file in the
    // library's words ("cannot unpack /d/x.fwprofile: entry '../x' leaves the folder"), or empty when the
    // reason says it all.
    struct Invalid {
        std::string reason;
        std::string cause;
        bool operator==(const Invalid&) const = default;
    };

    std::variant<Added, Duplicate, Invalid> outcome;
    // The actions of the file's profile that run code or open something (shell commands and script files,
    // AppleScripts, files and URLs to open), disabled bindings included, in binding order: what the user
    // sees before such a profile is added. Empty when the file holds no readable profile.
    std::vector<ActionSpec> actionsToReview;

    bool operator==(const ImportResult&) const = default;
};

// Asked once the file has been read and found new, before anything is added, with the result the import
// would give (outcome `Added`). False leaves the library untouched.
using Confirm = std::function<bool(const ImportResult& pending)>;

// Reads the exchange file into the store's library, enabled and last in priority.
ImportResult importProfile(const std::filesystem::path& file, ProfileStore& store, const Confirm& confirm);

// An export's failure carries why it failed ("cannot write /path: Permission denied"), the same words as
// its log line, for the person who asked for it.
using Exported = tl::expected<void, std::string>;

// Writes the profile's folder to destination, leaving out the sequence and script files no binding names.
// An existing destination is replaced only by a whole archive: after a failure it is as it was.
Exported exportProfile(const std::string& profileID, const std::filesystem::path& destination,
                       ProfileStore& store);

// Writes the merged configuration of the store's enabled profiles as one profile named "Combined", with
// copies of the sequence and script files its bindings name.
Exported exportCombined(const std::filesystem::path& destination, ProfileStore& store);

} // namespace ProfileInterchange
} // namespace fw
