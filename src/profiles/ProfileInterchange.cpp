#include "profiles/ProfileInterchange.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/Uuid.h"
#include "log/EventLog.h"
#include "log/LogText.h"
#include "profiles/Profile.h"
#include "profiles/ProfileResolver.h"
#include "profiles/ProfileStore.h"
#include "profiles/ZipArchive.h"

#include <cerrno>
#include <fmt/format.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>

namespace fw {
namespace {

namespace fs = std::filesystem;
using ImportResult = ProfileInterchange::ImportResult;

constexpr const char* profileFile = "profile.json";
constexpr const char* sequencesFolder = "sequences";
constexpr const char* scriptsFolder = "scripts";

// A folder of one operation's own under the system's temporary folder: a fixed prefix and a new UUID. It
// is removed, with everything in it, when the operation ends, whatever the outcome.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix)
        : path_(temporaryRoot() / (std::string(prefix) + Uuid::random().toString())) {}
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

    // Makes the folder, readable by the user only; false when it cannot be made or is there already.
    bool create() const { return ::mkdir(path_.c_str(), 0700) == 0; }

private:
    static fs::path temporaryRoot() {
        std::error_code error;
        fs::path root = fs::temp_directory_path(error);
        return error ? fs::path("/tmp") : root;
    }

    fs::path path_;
};

// Copies everything in from into the folder to, which exists; links are copied as links, never followed.
bool copyContents(const fs::path& from, const fs::path& to, std::error_code& error) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    return !error;
}

bool contains(const fs::path& folder, const char* name) {
    std::error_code ignored;
    return fs::exists(folder / name, ignored);
}

// The folder of an unpacked archive that holds profile.json: the archive's top level, else the first
// top-level folder (in the order of the listing) whose name does not begin with ".". Only this one level
// is searched.
std::optional<fs::path> profileRoot(const fs::path& unpacked) {
    if (contains(unpacked, profileFile)) {
        return unpacked;
    }
    std::error_code error;
    for (fs::directory_iterator it(unpacked, error), end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().starts_with('.') && contains(it->path(), profileFile)) {
            return it->path();
        }
    }
    return std::nullopt;
}

tl::expected<void, std::string> writeProfile(const Profile& profile, const fs::path& folder) {
    return writeFileAtomically(folder / profileFile, profile.toText());
}

// A file a binding names, with the folder of the profile it belongs in.
struct ReferencedFile {
    const char* subfolder;
    std::string* path;
};

// Every file the binding names: the file of a key-sequence trigger, of a shell-file or AppleScript-file
// action.
std::vector<ReferencedFile> referencedFiles(ProfileBinding& binding) {
    std::vector<ReferencedFile> files;
    if (auto* sequence = std::get_if<KeySequenceTrigger>(&binding.trigger.kind)) {
        files.push_back({sequencesFolder, &sequence->file});
    }
    if (auto* shell = std::get_if<ShellFileAction>(&binding.action.kind)) {
        files.push_back({scriptsFolder, &shell->file});
    } else if (auto* script = std::get_if<AppleScriptFileAction>(&binding.action.kind)) {
        files.push_back({scriptsFolder, &script->file});
    }
    return files;
}

bool runsCodeOrOpensSomething(const ActionSpec& action) {
    return std::holds_alternative<ShellAction>(action.kind) ||
           std::holds_alternative<ShellFileAction>(action.kind) ||
           std::holds_alternative<AppleScriptAction>(action.kind) ||
           std::holds_alternative<AppleScriptFileAction>(action.kind) ||
           std::holds_alternative<OpenFileAction>(action.kind) ||
           std::holds_alternative<OpenURLAction>(action.kind);
}

std::vector<ActionSpec> actionsToReview(const Profile& profile) {
    std::vector<ActionSpec> actions;
    for (const ProfileBinding& binding : profile.bindings) {
        if (runsCodeOrOpensSomething(binding.action)) {
            actions.push_back(binding.action);
        }
    }
    return actions;
}

// The last component of a path as a binding names it; "scripts/run.sh/" names run.sh too.
std::string lastComponent(std::string path) {
    while (path.size() > 1 && path.ends_with('/')) {
        path.pop_back();
    }
    return fs::path(path).filename().string();
}

// Removes from the "sequences" and "scripts" folders of folder every entry that no binding of profile
// names, enabled or not. Bindings are not rewritten; only the last component of their paths counts.
void pruneUnusedResources(const fs::path& folder, Profile profile) {
    std::map<std::string, std::set<std::string>> kept{{sequencesFolder, {}}, {scriptsFolder, {}}};
    for (ProfileBinding& binding : profile.bindings) {
        for (const ReferencedFile& file : referencedFiles(binding)) {
            kept[file.subfolder].insert(lastComponent(*file.path));
        }
    }
    for (const auto& [subfolder, names] : kept) {
        // The copy keeps links as links: a subfolder that is one leads out of the copy, and removing
        // through it would delete the user's own files. The archive leaves links out anyway.
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(folder / subfolder, error))) {
            continue;
        }
        std::vector<fs::path> unused;
        for (fs::directory_iterator it(folder / subfolder, error), end; !error && it != end;
             it.increment(error)) {
            if (!names.contains(it->path().filename().string())) {
                unused.push_back(it->path());
            }
        }
        for (const fs::path& entry : unused) {
            std::error_code ignored;
            fs::remove_all(entry, ignored);
        }
    }
}

bool sameContents(const fs::path& a, const fs::path& b) {
    const auto first = readFile(a);
    const auto second = readFile(b);
    return first && second && *first == *second;
}

// The candidate names for a copy of name: name, then stem-2.ext, stem-3.ext, ...
std::string candidateName(const fs::path& name, int counter) {
    if (counter < 2) {
        return name.string();
    }
    return fmt::format("{}-{}{}", name.stem().string(), counter, name.extension().string());
}

// Copies the file at an absolute path into folder/subfolder for a combined export and gives the path the
// binding should name instead ("scripts/run-2.sh"): a file of the same name but other contents gets a
// counter; one with the same contents is shared. A path not beginning with "/" stays as it is; a file that
// is missing or cannot be copied gives nothing, and the binding keeps its path.
std::optional<std::string> materialize(const std::string& path, const fs::path& folder,
                                       const char* subfolder) {
    if (!path.starts_with('/')) {
        return path;
    }
    std::error_code error;
    if (!fs::exists(path, error)) {
        return std::nullopt;
    }
    const fs::path name = fs::path(path).filename();
    fs::path candidate;
    for (int counter = 1;; ++counter) {
        candidate = folder / subfolder / candidateName(name, counter);
        if (!fs::exists(candidate, error)) {
            if (!fs::copy_file(path, candidate, error)) {
                return std::nullopt;
            }
            break;
        }
        if (sameContents(path, candidate)) {
            break;
        }
    }
    return std::string(subfolder) + "/" + candidate.filename().string();
}

// Unpacked, the files are the user's alone, as anything left in the shared temporary folder must be. In the
// library they take the modes the program's own writes get there: those of the folder just made for them,
// without the execute bits for a file that is no program.
void takeLibraryModes(const fs::path& staging, std::error_code& error) {
    const fs::perms folderMode = fs::status(staging, error).permissions();
    constexpr fs::perms runnable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (fs::recursive_directory_iterator it(staging, error), end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error || fs::is_symlink(status)) {
            continue;
        }
        const bool program =
            fs::is_directory(status) || (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
        fs::permissions(it->path(), program ? folderMode : folderMode & ~runnable, error);
    }
}

// Puts the unpacked profile at profiles/<id> in one step: it is copied beside its place under a hidden
// name, profile.json last, and renamed into place, so that neither a failed copy nor one cut short leaves
// a partial profile in the library.
tl::expected<void, std::string> install(const fs::path& root, const fs::path& destination) {
    const fs::path staging =
        destination.parent_path() / ProfileStore::stagingName(destination.filename().string());
    std::error_code error;
    const auto failed = [&](std::string message) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return tl::unexpected(std::move(message));
    };
    if (!fs::create_directory(staging, error)) {
        return failed(error ? error.message() : "the folder exists");
    }
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() != profileFile) {
            fs::copy(it->path(), staging / it->path().filename(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        }
        if (error) {
            return failed(error.message());
        }
    }
    if (error || !fs::copy_file(root / profileFile, staging / profileFile, error)) {
        return failed(error.message());
    }
    takeLibraryModes(staging, error);
    if (error) {
        return failed(error.message());
    }
    fs::rename(staging, destination, error);
    if (error) {
        return failed(error.message());
    }
    return {};
}

ProfileInterchange::Exported exportFailed(EventLog& log, std::string reason) {
    log.append("Profiles: export failed: " + escapedForLog(reason));
    return tl::unexpected(std::move(reason));
}

// The archive replaces the destination only once it is whole: an export that fails keeps the file it was
// to replace.
ProfileInterchange::Exported zip(const fs::path& folder, const fs::path& destination, EventLog& log) {
    auto packed = ZipArchive::pack(folder, destination);
    if (!packed) {
        return exportFailed(log, std::move(packed.error()));
    }
    return {};
}

} // namespace

ImportResult ProfileInterchange::importProfile(const fs::path& file, ProfileStore& store,
                                               const Confirm& confirm) {
    EventLog& log = store.eventLog();
    const auto invalid = [](std::string reason, std::string cause = {},
                            std::vector<ActionSpec> actions = {}) {
        return ImportResult{ImportResult::Invalid{std::move(reason), std::move(cause)}, std::move(actions)};
    };
    const std::string fileName = file.filename().string();
    const ScratchFolder scratch("qbl-import-");
    if (auto unpacked = ZipArchive::unpack(file, scratch.path()); !unpacked) {
        log.append("Import: " + escapedForLog(unpacked.error()));
        return invalid(fmt::format("The file could not be unpacked. Is it a real {} file?",
                                   ProfileInterchange::fileExtension),
                       std::move(unpacked.error()));
    }
    // Temporary files of saves cut short on the sending machine are no part of the profile.
    removeAtomicWriteLeftovers(scratch.path());
    const auto root = profileRoot(scratch.path());
    if (!root) {
        log.append("Import: no profile.json in " + escapedForLog(fileName));
        return invalid("No profile.json found inside the file.");
    }
    auto profile = ProfileStore::readProfileOrReason(*root);
    if (!profile) {
        log.append("Import: the profile.json in " + escapedForLog(fileName) +
                   " is not a valid profile: " + escapedForLog(profile.error()));
        return invalid("The contained profile.json is not a valid profile.", std::move(profile.error()));
    }
    std::vector<ActionSpec> actions = actionsToReview(*profile);
    store.bootstrap();
    // A stored hash is only as fresh as the last change made through the program; a profile edited by hand
    // since then would otherwise match a file it no longer equals, or miss the one it now equals.
    for (const auto& installed : store.list()) {
        store.refreshContentHash(installed.id);
    }

    // The file's content as it is, and, for a profile without a name, as it will be installed: with the
    // name filled in. Either one found installed makes the file a duplicate, so the same nameless file
    // imported twice is not added twice.
    const auto hash = ProfileStore::contentHash(*root);
    log.append(fmt::format("Import: content hash {} for {}", hash ? hash->substr(0, 12) : "?",
                           escapedForLog(fileName)));
    std::vector<std::optional<std::string>> hashes{hash};
    const std::string name = profile->name.value_or(file.stem().string());
    if (!profile->name) {
        profile->name = name;
        if (writeProfile(*profile, *root)) {
            hashes.push_back(ProfileStore::contentHash(*root));
        }
    }
    for (const auto& candidate : hashes) {
        if (const auto existing = candidate ? store.profileIDWithContentHash(*candidate) : std::nullopt) {
            const auto info = store.info(*existing);
            const std::string existingName = info ? info->name : *existing;
            log.append("Import: duplicate of '" + escapedForLog(existingName) + "' — not added");
            return {ImportResult::Duplicate{*existing, existingName}, std::move(actions)};
        }
    }

    const std::string id = store.uniqueSlug(name, std::nullopt);
    ImportResult added{ImportResult::Added{id, name}, std::move(actions)};
    if (!confirm(added)) {
        return invalid("The profile was not added.", {}, std::move(added.actionsToReview));
    }
    if (auto installed = install(*root, store.profileDir(id)); !installed) {
        return invalid("Could not copy the profile into place: " + installed.error(), {},
                       std::move(added.actionsToReview));
    }
    store.reconcile();
    store.refreshContentHash(id);
    log.append("Import: added '" + escapedForLog(name) + "' as " + id);
    return added;
}

ProfileInterchange::Exported ProfileInterchange::exportProfile(const std::string& profileID,
                                                               const fs::path& destination,
                                                               ProfileStore& store) {
    // A hand-made id such as ".." would archive the whole configuration folder.
    if (!store.isListed(profileID)) {
        std::string reason = "it is not a profile folder of the library";
        store.eventLog().append("Profiles: refusing to export '" + escapedForLog(profileID) + "': " + reason);
        return tl::unexpected(std::move(reason));
    }
    const fs::path source = store.profileDir(profileID);
    const auto profile = ProfileStore::readProfile(source);
    if (!profile) {
        return zip(source, destination, store.eventLog());
    }
    const ScratchFolder scratch("qbl-export-");
    std::error_code error;
    if (!scratch.create() || !copyContents(source, scratch.path(), error)) {
        return zip(source, destination, store.eventLog());
    }
    pruneUnusedResources(scratch.path(), *profile);
    return zip(scratch.path(), destination, store.eventLog());
}

ProfileInterchange::Exported ProfileInterchange::exportCombined(const fs::path& destination,
                                                                ProfileStore& store) {
    EventLog& log = store.eventLog();
    const ScratchFolder scratch("qbl-combined-");
    if (!scratch.create()) {
        return exportFailed(log, fileFailure("cannot create", scratch.path(), errno));
    }
    std::error_code error;
    if (!fs::create_directory(scratch.path() / sequencesFolder, error) ||
        !fs::create_directory(scratch.path() / scriptsFolder, error)) {
        return exportFailed(log, fileFailure("cannot create", scratch.path(), error.message()));
    }
    const auto resolution = ProfileResolver::resolve(store);
    if (!resolution) {
        return exportFailed(log, "the profile index cannot be read (" + resolution.error() + ")");
    }
    const auto merged = resolution->bindings();
    Profile combined{std::vector<ProfileBinding>(merged.begin(), merged.end()), "Combined", std::nullopt};
    for (ProfileBinding& binding : combined.bindings) {
        for (const ReferencedFile& file : referencedFiles(binding)) {
            if (auto copied = materialize(*file.path, scratch.path(), file.subfolder)) {
                *file.path = std::move(*copied);
            }
        }
    }
    if (auto written = writeProfile(combined, scratch.path()); !written) {
        return exportFailed(log, std::move(written.error()));
    }
    return zip(scratch.path(), destination, log);
}

} // namespace fw
