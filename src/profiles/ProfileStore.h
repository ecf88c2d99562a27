#pragma once

#include "profiles/GestureSettings.h"
#include "profiles/KeySequenceDefinition.h"
#include "profiles/PalmSettings.h"
#include "profiles/ParsedFileCache.h"
#include "profiles/PlacedBindings.h"
#include "profiles/Profile.h"
#include "profiles/ProfileInfo.h"
#include "profiles/SQLiteDB.h"
#include "profiles/TriggerSpec.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

namespace fw {

class EventLog;
class SystemLog;

// The profile library: one folder per profile under baseDir/profiles/ (the folder's name is the profile's
// id, its profile.json the content) and an SQLite index, baseDir/profiles.db, with each profile's priority,
// enabled flag and content hash, and the global tuning. The folders decide which profiles exist; the index
// is kept in step with them. Failures are logged and the operation goes on with what it has, except that an
// index that cannot be read for now (locked, out of reach) is never taken for an empty library: the
// operations whose callers must tell the two apart say why they failed. An index file that is no database
// at all, or a damaged one, is kept aside and a new one is built from the folders; one removed while the
// program runs is written again from the open connection, and one replaced is used. Each profile.json is
// decoded once per version: a listing that finds it unchanged since it was last decoded takes it as it was.
// Main thread only; the profile files are read on worker threads it joins.
class ProfileStore {
public:
    // One binding of one profile that uses a trigger identity.
    struct IndexEntry {
        std::string profileID;
        std::string profileName; // as listed
        std::int64_t position = 0;
        bool operator==(const IndexEntry&) const = default;
    };
    // Trigger identity key to every enabled binding of every enabled profile using it, in priority order.
    using TriggerIndex = std::map<std::string, std::vector<IndexEntry>>;
    // Why the index could not be read or written: SQLite's message.
    template <class T> using IndexResult = tl::expected<T, std::string>;
    // The global tuning, which lives in the index and belongs to no profile.
    struct Tuning {
        PalmSettings palm;
        GestureSettings gestures;
        bool operator==(const Tuning&) const = default;
    };
    // A profile.json as decoded, or why it cannot be read or decoded.
    using ProfileFile = ParsedFileCache<Profile>::Parsed;
    // A key-sequence file as decoded, with the content key of its keystrokes.
    struct SequenceFile {
        KeySequenceDefinition definition;
        std::string contentKey;
        bool operator==(const SequenceFile&) const = default;
    };
    using ParsedSequence = tl::expected<SequenceFile, std::string>;
    // Key-sequence files as one load read them, by path: the later steps of the same load take them from
    // here instead of checking each file on disk again. Never kept from one load to the next, so a file
    // changed in between is read afresh.
    using SequenceReads = std::unordered_map<std::string, std::shared_ptr<const ParsedSequence>>;
    // The trigger identity of each binding of a profile in file order, empty for a disabled binding, which
    // takes none. Shared by the loads of one start and the trigger index, which compare it, never copy it.
    using Identities = std::shared_ptr<const std::vector<std::string>>;
    // A listed profile with its profile.json as decoded. The decoded file is shared with the store's cache
    // of decoded files, so a load copies no binding: a caller that edits the profile makes its own copy.
    struct LoadedProfile {
        ProfileInfo info;
        std::shared_ptr<const ProfileFile> profile; // never null
        // From loadIdentified(), for an enabled profile (else null): the trigger identities of its bindings,
        // and the key-sequence files they were read from.
        Identities identities;
        SequenceReads sequences;
        // From a load of the start, for an enabled profile whose profile.json the read-ahead found unchanged
        // (else null): its bindings as a merge places them.
        PlacedBindings placed;
    };

    // Touches neither the disk nor the index: both are reached lazily by the operations. indexWaitMs: how
    // long a statement waits while another program holds the index locked.
    ProfileStore(std::filesystem::path baseDir, SystemLog& systemLog, EventLog& eventLog,
                 int indexWaitMs = SQLiteDB::defaultBusyTimeoutMs);
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The process's library, installed once by the composition root before anything uses it.
    static ProfileStore& shared();
    static void setShared(ProfileStore& store);

    const std::filesystem::path& baseDir() const { return baseDir_; }
    // The activity log the store and the merge write to.
    EventLog& eventLog() const { return eventLog_; }
    std::filesystem::path profilesDir() const { return baseDir_ / "profiles"; }
    std::filesystem::path profileDir(std::string_view id) const { return profilesDir() / id; }

    // The profile.json in a profile folder, JSON5 accepted; absent when it cannot be read or decoded.
    static std::optional<Profile> readProfile(const std::filesystem::path& dir);
    // The same, or why not: the file that cannot be read, or where decoding failed and how.
    static tl::expected<Profile, std::string> readProfileOrReason(const std::filesystem::path& dir);

    // The profiles folder, the built-in profile when no profile exists, the index, reconciled. Staging
    // folders of imports cut short are removed.
    IndexResult<void> bootstrap();
    // Rows for new folders (enabled, at the end, in id order), none for vanished ones, positions 0, 1, 2, ...
    // A query that fails stops it before it changes anything more.
    IndexResult<void> reconcile();
    // Every indexed profile by ascending position, each profile.json read afresh (decoded again only when
    // it has changed); none when the index cannot be read.
    std::vector<ProfileInfo> list();
    // The same, or why the index cannot be read, for callers that must not take that for an empty library.
    IndexResult<std::vector<ProfileInfo>> listOrReason();
    // The profiles of a listing.
    static std::vector<ProfileInfo> infos(const std::vector<LoadedProfile>& listing);
    // The same listing with the profiles as read for it, for callers that go on to use their bindings.
    IndexResult<std::vector<LoadedProfile>> load() { return readListing(false); }
    // And with the trigger identities of the bindings of the enabled profiles, for the merge.
    IndexResult<std::vector<LoadedProfile>> loadIdentified() { return readListing(true); }
    std::optional<ProfileInfo> info(std::string_view id);
    // The first enabled profile, else the first profile.
    std::optional<std::string> defaultEditingProfileID();
    // A new profile id from a name: its slug, with a counter while a profile folder has it. The folder of
    // `excluding` does not count as taken.
    std::string uniqueSlug(std::string_view name, const std::optional<std::string>& excluding) const;

    // Both fail only with the index's reason; without an open index they store nothing.
    IndexResult<void> setEnabled(bool enabled, const std::string& id);
    // Swaps priority with the neighbour above (up) or below.
    IndexResult<void> move(const std::string& id, bool up);
    // Writes the new name, and moves the folder when the name's slug gives a new id. Returns the id in
    // effect (the old one when the folder cannot be moved: the name is written all the same), or why the
    // name cannot be written, in which case nothing has changed.
    tl::expected<std::string, std::string> rename(const std::string& id, const std::string& newName);
    // A new empty profile at the end, or why its folder or file cannot be made.
    tl::expected<std::string, std::string> create(const std::string& name);
    // A copy of the profile named "<name> copy" at the end, enabled, or why it cannot be made.
    tl::expected<std::string, std::string> duplicate(const std::string& id);
    // Removes the profile's folder unless it is the last profile or the id is not a listed profile folder,
    // or says why it is still there.
    tl::expected<void, std::string> deleteProfile(const std::string& id);
    // Whether id names a listed profile by a plain folder name: what an operation on one profile's folder
    // checks before it reads, copies or removes anything there.
    bool isListed(std::string_view id);

    // The global tuning, stored in the index. Every member is absent when nothing usable is stored; the
    // first two also when the index cannot be read, which tuning() tells apart.
    GestureSettings gestureSettings();
    PalmSettings palmSettings();
    IndexResult<Tuning> tuning();
    IndexResult<void> saveGestureSettings(const GestureSettings& settings);
    IndexResult<void> savePalmSettings(const PalmSettings& settings);
    // Both records, stored together or not at all.
    IndexResult<void> saveTuning(const Tuning& tuning);

    // SHA-256 over the folder's regular files (names starting with "." and symbolic links left out), each
    // fed as its relative path, one 0 byte and its bytes, in order of relative path. Absent when a file
    // cannot be read.
    static std::optional<std::string> contentHash(const std::filesystem::path& folder);
    // Stores the hash of the profile's folder in its row, when the index is open.
    void refreshContentHash(const std::string& id);
    // The profile whose stored hash this is; absent also when the index has not been opened.
    std::optional<std::string> profileIDWithContentHash(const std::string& hash);

    // Built on first use and taken as it is until an operation that changes order, enabling or folders, or a
    // reconciliation, has it checked against a new load.
    std::shared_ptr<const TriggerIndex> triggerIndex();
    // The same, from a load just made, so that no file is read twice (best from loadIdentified(), whose
    // identities it takes as they are). Built again only when the load differs from the one the index was
    // built from: a reconciliation that changed nothing leaves it as it is.
    std::shared_ptr<const TriggerIndex> triggerIndex(const std::vector<LoadedProfile>& loaded);
    // For writers outside the store (the editor's save, the profile manager) after they change a profile.
    void clearTriggerIndex() { indexTrusted_ = false; }
    // Decodes the profile files and the key-sequence files of their enabled bindings on a thread of its own
    // while the rest of the program starts, so that the first listing, which waits for it, finds them
    // decoded. Until endStart(), the loads take the key-sequence files of a profile whose profile.json they
    // find as the read-ahead did as it read them, checking none on disk again: once per start. They take the
    // trigger identities it worked out from them too, so no load of the launch works them out again. An
    // index that exists already is opened and checked on another thread meanwhile; the first operation that
    // needs it takes it as that opening left it, failure included.
    void readAhead();
    // From now on every load checks each key-sequence file on disk.
    void endStart() { startReads_.clear(); }
    // How many times the store has been made ready for a load (bootstrap) since it was made.
    std::uint64_t bootstraps() const { return bootstraps_; }
    // How many times a profile.json has been decoded by the listings since the store was made.
    std::uint64_t decodedProfileFiles() const { return profileFiles_.parses(); }
    // And a key-sequence file, by the loads and the key engine's wirings.
    std::uint64_t decodedSequenceFiles() const { return sequenceFiles_.parses(); }

    // The identity of a trigger in the profile whose folder is given: a key sequence by the keystrokes of
    // its file ("seq-content/" + sequenceContentKey, "@" + the source device's match key), every other
    // trigger, and a sequence whose file cannot be used, by TriggerSpec::identityKey.
    static std::string resolvedIdentity(const TriggerSpec& trigger, const std::filesystem::path& profileDir);
    // The same, with the sequence file as readSequence() gives it.
    std::string identity(const TriggerSpec& trigger, const std::filesystem::path& profileDir);

    // A key-sequence file, failing as KeySequenceDefinition::load does, decoded again only once it has
    // changed: the identities of every load and each wiring of the key engine read the same files. A file
    // that nothing reads from one load to the next is let go. Any thread.
    std::shared_ptr<const ParsedSequence> readSequence(const std::filesystem::path& file);
    // The file a sequence binding of the profile whose folder is given reads its keystrokes from; none for a
    // sequence never recorded.
    static std::optional<std::filesystem::path> sequenceFile(const KeySequenceTrigger& trigger,
                                                             const std::filesystem::path& profileDir);
    // SHA-256 of "keyCode:mod+mod,keyCode:..." with each keystroke's modifier names sorted.
    static std::string sequenceContentKey(const KeySequenceDefinition& definition);

    // The hidden name under which an import puts a profile together beside profiles/<id> before it renames
    // it into place, and a deletion takes it out of the library before it removes it: "." + id + "." + a
    // new UUID. A folder so named is never a profile of the library, and one left behind goes at bootstrap.
    static std::string stagingName(std::string_view id);
    static bool isStagingName(std::string_view name);

private:
    IndexResult<std::vector<LoadedProfile>> readListing(bool identify);
    // Whether the cached trigger index was built from the same as this load, keys being the identities of
    // each profile that contributes to it, null for one that does not.
    bool indexBuiltFrom(const std::vector<LoadedProfile>& loaded, const std::vector<Identities>& keys) const;
    // The indexed profiles by ascending position as the index alone gives them: each named by its id.
    IndexResult<std::vector<ProfileInfo>> indexedProfiles();
    IndexResult<SQLiteDB*> openDBIfNeeded();
    // The connection for the operations that use one only when it is open: none when it is not.
    SQLiteDB* openedIndex();
    // Closes a connection whose file was removed or replaced behind the program, writing a removed one
    // again first, so that the next opening finds the file at its place.
    void letGoOfMovedIndex();
    // Opens the file and makes sure it reads as an undamaged database with both tables.
    SQLiteDB::Result<std::unique_ptr<SQLiteDB>> openIndexFile() const;
    // Keeps an index that cannot be read aside, with its journal, and opens a new one in its place.
    IndexResult<std::unique_ptr<SQLiteDB>> rebuildIndex(const std::string& problem);
    void ensureDefaultProfile();
    void removeStagingFolders() const;
    // The names of the profile folders in listing order (none when the profiles folder is missing), or why
    // the profiles folder could not be listed.
    tl::expected<std::vector<std::string>, std::string> scanFolders() const;
    void renumber();
    tl::expected<void, std::string> writeProfile(const std::string& id, const Profile& profile) const;
    IndexResult<std::optional<std::string>> readSetting(std::string_view key);
    IndexResult<void> saveSettings(const std::vector<std::pair<std::string_view, Json>>& settings);

    std::filesystem::path baseDir_;
    SystemLog& systemLog_;
    EventLog& eventLog_;
    int indexWaitMs_;
    std::unique_ptr<SQLiteDB> db_;
    // What the cached trigger index was built from, for each listed profile: for a disabled or broken one
    // no profile and no identities. Holding the profile keeps its address from being reused.
    struct IndexSource {
        std::string id;
        std::string name;
        std::int64_t position = 0;
        std::shared_ptr<const ProfileFile> profile;
        Identities identities;
    };
    std::shared_ptr<const TriggerIndex> cachedIndex_;
    std::vector<IndexSource> indexSources_;
    // Until a clearing operation, the index is taken as it is; after one, it is checked against a new load.
    bool indexTrusted_ = false;
    ParsedFileCache<Profile> profileFiles_;
    std::atomic<std::uint64_t> bootstraps_{0};
    ParsedFileCache<SequenceFile> sequenceFiles_;
    // The read-ahead's reads of one profile folder: its profile.json, the key-sequence files it names, and
    // the trigger identities of its bindings as those give them.
    struct StartRead {
        std::shared_ptr<const ProfileFile> profile;
        SequenceReads sequences;
        Identities identities;
        PlacedBindings placed;
    };
    using StartReads = std::map<std::filesystem::path, StartRead>;
    StartReads startReads_;                // until endStart()
    std::future<StartReads> readingAhead_; // after the cache it fills, so that it ends first
    // The index as readAhead() opened it; none when there was no index file to open.
    std::future<std::optional<SQLiteDB::Result<std::unique_ptr<SQLiteDB>>>> openingIndex_;
};

} // namespace fw
