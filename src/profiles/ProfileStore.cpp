#include "profiles/ProfileStore.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/JoinedPath.h"
#include "base/JsonText.h"
#include "base/MoveAside.h"
#include "base/Sha256.h"
#include "base/Slug.h"
#include "base/Uuid.h"
#include "log/EventLog.h"
#include "log/LogText.h"
#include "profiles/ProfileIndexSql.h"
#include "profiles/SameContent.h"
#include "profiles/SharedInstance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <system_error>
#include <thread>

namespace fw {
namespace fs = std::filesystem;
namespace Sql = ProfileIndexSql;

namespace {

constexpr std::string_view gestureSettingsKey = "gestureSettings";
constexpr std::string_view palmSettingsKey = "palmSettings";

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An id names one folder directly inside profiles/. An empty or hand-edited id such as "", "." or "../x"
// would make a copy, move or removal reach the profiles folder itself or something outside it.
bool isPlainComponent(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

// Nothing may sit where a folder is moved or copied to: a rename over an empty folder would succeed and a
// copy into an existing one would merge.
bool isFree(const fs::path& destination) {
    std::error_code error;
    return !fs::exists(fs::symlink_status(destination, error));
}

// Fails with the reason alone, for the caller to say what it was moving and why.
tl::expected<void, std::string> moveFolder(const fs::path& from, const fs::path& to) {
    if (!isFree(to)) {
        return tl::unexpected(std::string("something of that name is there already"));
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        return tl::unexpected(error.message());
    }
    return {};
}

tl::expected<void, std::string> copyFolder(const fs::path& from, const fs::path& to) {
    if (!isFree(to)) {
        return tl::unexpected(fileFailure("cannot copy to", to, "something of that name is there already"));
    }
    std::error_code error;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // A half-made copy that holds a profile.json would turn up as a profile at the next reconciliation.
        std::error_code ignored;
        fs::remove_all(to, ignored);
        return tl::unexpected(fileFailure("cannot copy to", to, error.message()));
    }
    return {};
}

// Regular files below folder, as (path relative to it with "/" between names, file). Names starting with
// "." are left out with everything below them; symbolic links are not followed, so the hash covers only
// what lies inside the folder.
void collectFiles(const fs::path& folder, const std::string& prefix,
                  std::vector<std::pair<std::string, fs::path>>& files) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) {
            continue;
        }
        std::error_code statusError;
        const auto status = it->symlink_status(statusError);
        if (statusError) {
            continue;
        }
        if (fs::is_directory(status)) {
            collectFiles(it->path(), prefix + name + "/", files);
        } else if (fs::is_regular_file(status)) {
            files.emplace_back(prefix + name, it->path());
        }
    }
}

// The companions SQLite keeps beside a database file while it writes.
constexpr const char* indexCompanions[] = {"-journal", "-wal", "-shm"};

template <class Settings> Settings decodeSettings(const std::optional<std::string>& text) {
    if (!text) {
        return {};
    }
    const auto json = parseJson(*text);
    if (!json) {
        return {};
    }
    auto settings = Settings::fromJson(*json, JsonPath());
    return settings ? *settings : Settings{};
}

// Decoding the profile files (and reading the sequence files their identities need) is most of the cost of
// a configuration load, and each profile is independent of the others, so they are handled side by side on a
// few worker threads that share nothing but the counter and are joined before this returns. work(i) touches
// only item i. When no thread can be started the calling thread does everything.
template <class Work> void forEachInParallel(std::size_t count, const Work& work) {
    constexpr std::size_t maxWorkers = 8;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    const std::size_t workers =
        std::min({maxWorkers, std::size_t{std::thread::hardware_concurrency()}, count});
    std::vector<std::jthread> threads;
    try {
        for (std::size_t i = 1; i < workers; ++i) {
            threads.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // Fewer workers, down to none: the calling thread's loop still does every item.
    }
    worker();
}

tl::expected<Profile, std::string> decodeProfile(std::string_view text) {
    return Profile::fromText(text).map_error([](const JsonError& error) { return error.describe(); });
}

ProfileStore::ParsedSequence decodeSequenceFile(std::string_view text, const fs::path& file) {
    return KeySequenceDefinition::decode(text, file).map([](KeySequenceDefinition&& definition) {
        std::string key = ProfileStore::sequenceContentKey(definition);
        return ProfileStore::SequenceFile{std::move(definition), std::move(key)};
    });
}

std::string sequenceIdentity(
    const TriggerSpec& trigger, const fs::path& profileDir,
    const std::function<std::shared_ptr<const ProfileStore::ParsedSequence>(const fs::path&)>& read) {
    const auto* sequence = std::get_if<KeySequenceTrigger>(&trigger.kind);
    if (sequence == nullptr) {
        return trigger.identityKey();
    }
    const auto path = ProfileStore::sequenceFile(*sequence, profileDir);
    const auto file = path ? read(*path) : nullptr;
    if (!file || !*file) {
        return trigger.identityKey();
    }
    std::string key = "seq-content/" + (*file)->contentKey;
    if (sequence->sourceDevice) {
        key += "@" + sequence->sourceDevice->matchKey();
    }
    return key;
}

// Each key-sequence file is checked on disk once per load, however many bindings name it; reads keeps it for
// the rest of the load.
ProfileStore::Identities bindingIdentities(ProfileStore& store, const Profile& profile, const fs::path& dir,
                                           ProfileStore::SequenceReads& reads) {
    const auto read = [&](const fs::path& file) {
        auto& parsed = reads[file.native()];
        if (!parsed) {
            parsed = store.readSequence(file);
        }
        return parsed;
    };
    std::vector<std::string> identities;
    identities.reserve(profile.bindings.size());
    for (const auto& binding : profile.bindings) {
        identities.push_back(binding.isEnabled() ? sequenceIdentity(binding.trigger, dir, read) : "");
    }
    return std::make_shared<const std::vector<std::string>>(std::move(identities));
}

struct ListingRow {
    std::string id;
    std::int64_t position = 0;
    bool enabled = true;
};

std::optional<ListingRow> readListingRow(const SQLiteDB::Row& row) {
    if (row.isNull(0)) {
        return std::nullopt;
    }
    return ListingRow{row.text(0), row.integer(1), row.integer(2) != 0};
}

} // namespace

ProfileStore::ProfileStore(fs::path baseDir, SystemLog& systemLog, EventLog& eventLog, int indexWaitMs)
    : baseDir_(std::move(baseDir))
    , systemLog_(systemLog)
    , eventLog_(eventLog)
    , indexWaitMs_(indexWaitMs)
    , profileFiles_([](std::string_view text, const fs::path&) { return decodeProfile(text); })
    , sequenceFiles_(decodeSequenceFile) {}

ProfileStore& ProfileStore::shared() {
    return SharedInstance<ProfileStore>::get();
}

void ProfileStore::setShared(ProfileStore& store) {
    SharedInstance<ProfileStore>::set(store);
}

std::optional<Profile> ProfileStore::readProfile(const fs::path& dir) {
    auto profile = readProfileOrReason(dir);
    if (!profile) {
        return std::nullopt;
    }
    return std::move(*profile);
}

tl::expected<Profile, std::string> ProfileStore::readProfileOrReason(const fs::path& dir) {
    const auto text = readFile(dir / "profile.json");
    if (!text) {
        return tl::unexpected(text.error());
    }
    return decodeProfile(*text);
}

tl::expected<void, std::string> ProfileStore::writeProfile(const std::string& id,
                                                           const Profile& profile) const {
    // A linked folder is no profile of the library (the scan passes it over), so its name counts as free;
    // writing through it would replace a profile.json somewhere else.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(profileDir(id), error))) {
        return tl::unexpected(fileFailure("cannot write into", profileDir(id), "it is a link"));
    }
    return writeFileAtomically(profileDir(id) / "profile.json", profile.toText());
}

ProfileStore::IndexResult<void> ProfileStore::bootstrap() {
    ++bootstraps_;
    std::error_code ignored;
    fs::create_directories(profilesDir(), ignored);
    removeStagingFolders();
    ensureDefaultProfile();
    return reconcile();
}

void ProfileStore::removeStagingFolders() const {
    // Imports run on this thread, so none is putting a profile together now: what is left was cut short.
    std::vector<fs::path> staging;
    std::error_code error;
    for (fs::directory_iterator it(profilesDir(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (isStagingName(it->path().filename().string()) && it->is_directory(ignored) &&
            !it->is_symlink(ignored)) {
            staging.push_back(it->path());
        }
    }
    for (const auto& folder : staging) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

void ProfileStore::ensureDefaultProfile() {
    // A profiles folder that cannot be listed is not an empty library; reconcile() says so in the log.
    const auto folders = scanFolders();
    if (!folders || !folders->empty()) {
        return;
    }
    std::error_code ignored;
    fs::create_directories(profileDir("default"), ignored);
    Profile profile = Profile::default_();
    profile.name = "Default";
    writeProfile("default", profile);
}

ProfileStore::IndexResult<SQLiteDB*> ProfileStore::openDBIfNeeded() {
    letGoOfMovedIndex();
    if (db_) {
        return db_.get();
    }
    auto ahead = openingIndex_.valid() ? openingIndex_.get() : std::nullopt;
    auto db = ahead ? std::move(*ahead) : openIndexFile();
    if (!db && db.error().unreadable) {
        auto rebuilt = rebuildIndex(db.error().message);
        if (!rebuilt) {
            return tl::unexpected(rebuilt.error());
        }
        db = std::move(*rebuilt);
    }
    if (!db) {
        // Nothing is kept, so the next operation tries again from the start.
        return tl::unexpected(db.error().message);
    }
    db_ = std::move(*db);
    return db_.get();
}

SQLiteDB* ProfileStore::openedIndex() {
    if (!db_) {
        return nullptr;
    }
    return openDBIfNeeded().value_or(nullptr);
}

void ProfileStore::letGoOfMovedIndex() {
    if (!db_ || !db_->fileHasMoved()) {
        return;
    }
    // The connection still reads the file it opened, but SQLite refuses every write to it: a toggle, a move
    // or a rename would seem to do nothing. A file put in its place (a backup restored) is the person's to
    // use; a file removed, moved away or emptied is written again from the connection, so that the order,
    // the enabled flags and the tuning stay what the person made them.
    const fs::path path = baseDir_ / "profiles.db";
    const std::string gone = "Profiles: the profile index " + escapedForLog(path.string());
    std::error_code error;
    if (const auto size = fs::file_size(path, error); !error && size > 0) {
        eventLog_.append(gone + " was replaced while the program ran; the new file is used");
    } else if (const auto written = db_->copyTo(path); !written) {
        eventLog_.append(gone + " was removed while the program ran and cannot be written again (" +
                         escapedForLog(written.error().message) +
                         "); a new one is built from the profile folders");
    } else {
        eventLog_.append(gone + " was removed while the program ran; it is written again as it was");
    }
    db_.reset();
}

SQLiteDB::Result<std::unique_ptr<SQLiteDB>> ProfileStore::openIndexFile() const {
    auto db = SQLiteDB::open(baseDir_ / "profiles.db", systemLog_, indexWaitMs_);
    if (!db) {
        return db;
    }
    // A damaged file shows here, once, rather than as a query failing part way through a reconciliation.
    const auto check = (*db)->query(Sql::quickCheck, {}, SQLiteDB::text);
    if (!check) {
        return tl::unexpected(check.error());
    }
    if (*check != std::vector<std::string>{"ok"}) {
        return tl::unexpected(SQLiteDB::Failure{"damaged: " + (check->empty() ? "" : check->front()), true});
    }
    for (const auto statement : {Sql::createProfiles, Sql::createSettings}) {
        if (auto created = (*db)->run(statement); !created) {
            return tl::unexpected(created.error());
        }
    }
    return db;
}

ProfileStore::IndexResult<std::unique_ptr<SQLiteDB>> ProfileStore::rebuildIndex(const std::string& problem) {
    const fs::path path = baseDir_ / "profiles.db";
    const std::string unreadable = "Profiles: the profile index " + escapedForLog(path.string()) +
                                   " cannot be read (" + escapedForLog(problem) + ")";
    const auto aside = moveAside(path);
    if (!aside) {
        eventLog_.append(unreadable + " and " + escapedForLog(aside.error()) + "; every profile stays off");
        return tl::unexpected(problem);
    }
    // SQLite would play a journal left beside the old file back into the new one: it goes along.
    for (const char* suffix : indexCompanions) {
        fs::path companion = path;
        companion += suffix;
        fs::path keptCompanion = *aside;
        keptCompanion += suffix;
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(companion, ignored))) {
            fs::rename(companion, keptCompanion, ignored);
        }
    }
    auto db = openIndexFile();
    if (!db) {
        eventLog_.append(unreadable + "; it is kept as " + escapedForLog(aside->string()) +
                         ", and a new one cannot be made: " + escapedForLog(db.error().message));
        return tl::unexpected(db.error().message);
    }
    eventLog_.append(
        unreadable + "; it is kept as " + escapedForLog(aside->string()) +
        " and a new one is built from the profile folders: the profiles are in the order of their "
        "folder names, every profile is enabled, and the tuning is back to its defaults");
    return std::move(*db);
}

std::string ProfileStore::stagingName(std::string_view id) {
    return "." + std::string(id) + "." + Uuid::random().toString();
}

bool ProfileStore::isStagingName(std::string_view name) {
    constexpr std::size_t uuidLength = 36;
    return name.size() > 2 + uuidLength && name.starts_with('.') &&
           name[name.size() - uuidLength - 1] == '.' && Uuid::isText(name.substr(name.size() - uuidLength));
}

tl::expected<std::vector<std::string>, std::string> ProfileStore::scanFolders() const {
    const fs::path folder = profilesDir();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error == std::errc::no_such_file_or_directory) {
        return std::vector<std::string>{};
    }
    std::vector<std::string> ids;
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!fs::is_directory(it->symlink_status(entryError)) || entryError) {
            continue;
        }
        std::string name = it->path().filename().string();
        if (!isStagingName(name) && fs::exists(it->path() / "profile.json", entryError)) {
            ids.push_back(std::move(name));
        }
    }
    if (error) {
        return tl::unexpected(fileFailure("cannot list", folder, error.message()));
    }
    return ids;
}

ProfileStore::IndexResult<void> ProfileStore::reconcile() {
    const auto opened = openDBIfNeeded();
    if (!opened) {
        return tl::unexpected(opened.error());
    }
    SQLiteDB* db = *opened;
    indexTrusted_ = false;
    const auto folders = scanFolders();
    if (!folders) {
        // Rows are only dropped for folders known to be gone, never because the folder could not be read.
        eventLog_.append("Profiles: " + folders.error() + "; the profile index is left as it is");
        return {};
    }
    const std::set<std::string> onDisk(folders->begin(), folders->end());
    // Without the rows as they are, every row would look gone and every folder new: nothing is changed.
    const auto rows = db->query(Sql::selectIds, {}, SQLiteDB::text);
    if (!rows) {
        return tl::unexpected(rows.error().message);
    }
    const std::set<std::string> indexed(rows->begin(), rows->end());
    for (const auto& id : *rows) {
        if (!onDisk.contains(id)) {
            db->run(Sql::deleteProfile, {id});
        }
    }
    const auto highest = db->query(Sql::selectMaxPosition, {}, SQLiteDB::integer);
    if (!highest) {
        return tl::unexpected(highest.error().message);
    }
    std::int64_t next = highest->empty() ? 0 : highest->front() + 1;
    // The set is in byte order, which for UTF-8 is the order of code points.
    for (const auto& id : onDisk) {
        if (!indexed.contains(id)) {
            db->run(Sql::insertProfile, {id, next++, secondsSince1970()});
        }
    }
    renumber();
    const auto unhashed = db->query(Sql::selectIdsWithoutHash, {}, SQLiteDB::text);
    for (const auto& id : unhashed.value_or(std::vector<std::string>{})) {
        refreshContentHash(id);
    }
    return {};
}

void ProfileStore::renumber() {
    if (!db_) {
        return;
    }
    // Positions that are already 0, 1, 2, ... are distinct, so ordering by time added changes nothing and
    // every update would write the value it finds. Skipping them spares a disk sync per profile at each load.
    const auto positions =
        db_->query(Sql::selectListing, {}, [](const SQLiteDB::Row& row) { return row.integer(1); });
    bool numbered = true;
    for (std::size_t k = 0; positions && k < positions->size() && numbered; ++k) {
        numbered = (*positions)[k] == static_cast<std::int64_t>(k);
    }
    if (!positions || numbered) {
        return;
    }
    // Only the ids as they are all read can be numbered: a part of them would give two rows one position.
    const auto ids = db_->query(Sql::selectIdsInOrder, {}, SQLiteDB::text);
    for (std::size_t k = 0; ids && k < ids->size(); ++k) {
        db_->run(Sql::updatePosition, {static_cast<std::int64_t>(k), (*ids)[k]});
    }
}

void ProfileStore::readAhead() {
    // Only a file that is there: opening one would make it, maybe before its folder is made.
    openingIndex_ = std::async(std::launch::async,
                               [this]() -> std::optional<SQLiteDB::Result<std::unique_ptr<SQLiteDB>>> {
                                   std::error_code error;
                                   if (!fs::is_regular_file(baseDir_ / "profiles.db", error)) {
                                       return std::nullopt;
                                   }
                                   return openIndexFile();
                               });
    readingAhead_ = std::async(std::launch::async, [this, folders = scanFolders()] {
        const auto ids = folders.value_or(std::vector<std::string>{});
        std::vector<StartRead> reads(ids.size());
        forEachInParallel(ids.size(), [&](std::size_t i) {
            const auto dir = profileDir(ids[i]);
            auto& [profile, sequences, identities, placed] = reads[i];
            profile = profileFiles_.read(dir / "profile.json");
            if (!*profile) {
                return;
            }
            // The identities read the same sequence files, so they are worked out here too: the launch's
            // loads take them as they are rather than on the main thread, twice. So are the bindings as the
            // merge places them.
            identities = bindingIdentities(*this, **profile, dir, sequences);
            placed = placedBindings(profile, dir);
        });
        StartReads byFolder;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            byFolder.emplace(profileDir(ids[i]), std::move(reads[i]));
        }
        return byFolder;
    });
}

ProfileStore::IndexResult<std::vector<ProfileInfo>> ProfileStore::indexedProfiles() {
    const auto db = openDBIfNeeded();
    if (!db) {
        return tl::unexpected(db.error());
    }
    const auto rows = (*db)->query(Sql::selectListing, {}, readListingRow);
    if (!rows) {
        return tl::unexpected(rows.error().message);
    }
    std::vector<ProfileInfo> profiles;
    for (const auto& row : *rows) {
        if (row) {
            profiles.push_back({row->id, row->id, row->enabled, row->position, profileDir(row->id)});
        }
    }
    return profiles;
}

ProfileStore::IndexResult<std::vector<ProfileStore::LoadedProfile>> ProfileStore::readListing(bool identify) {
    if (readingAhead_.valid()) {
        startReads_ = readingAhead_.get();
    }
    auto indexed = indexedProfiles();
    if (!indexed) {
        return tl::unexpected(std::move(indexed.error()));
    }
    std::vector<LoadedProfile> profiles;
    profiles.reserve(indexed->size());
    std::set<fs::path> files;
    for (auto& info : *indexed) {
        files.insert(info.dir / "profile.json");
        profiles.push_back({std::move(info), nullptr, {}, {}, nullptr});
    }
    // Only the files of listed profiles stay decoded: a removed or renamed profile's are let go.
    profileFiles_.keepOnly(files);
    if (identify && startReads_.empty()) {
        // The identities read the sequence files afresh: one no binding has asked for since the previous
        // load (deleted, renamed, no longer named) is let go.
        sequenceFiles_.forgetUnread();
    }
    forEachInParallel(profiles.size(), [&](std::size_t i) {
        auto& [info, profile, identities, sequences, placed] = profiles[i];
        // A save cut short (the process killed before its rename) leaves its temporary file beside the
        // profile; nothing else would ever remove it, and exports would carry it.
        removeAtomicWriteLeftovers(info.dir);
        profile = profileFiles_.read(info.dir / "profile.json");
        if (*profile && (*profile)->name) {
            info.name = *(*profile)->name;
        }
        if (identify && *profile && info.enabled) {
            // The start has checked the sequence files of a profile.json it finds unchanged, and worked
            // out the identities from them.
            if (const auto read = startReads_.find(info.dir);
                read != startReads_.end() && read->second.profile == profile) {
                sequences = read->second.sequences;
                identities = read->second.identities;
                placed = read->second.placed;
            } else {
                identities = bindingIdentities(*this, **profile, info.dir, sequences);
            }
        }
    });
    return profiles;
}

std::vector<ProfileInfo> ProfileStore::list() {
    return listOrReason().value_or(std::vector<ProfileInfo>{});
}

ProfileStore::IndexResult<std::vector<ProfileInfo>> ProfileStore::listOrReason() {
    return readListing(false).map(&ProfileStore::infos);
}

std::vector<ProfileInfo> ProfileStore::infos(const std::vector<LoadedProfile>& listing) {
    std::vector<ProfileInfo> profiles;
    profiles.reserve(listing.size());
    for (const auto& listed : listing) {
        profiles.push_back(listed.info);
    }
    return profiles;
}

std::optional<ProfileInfo> ProfileStore::info(std::string_view id) {
    for (auto& profile : list()) {
        if (profile.id == id) {
            return std::move(profile);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ProfileStore::defaultEditingProfileID() {
    // Ids and enabling are the index's: no profile file needs reading for them.
    const auto profiles = indexedProfiles().value_or(std::vector<ProfileInfo>{});
    if (profiles.empty()) {
        return std::nullopt;
    }
    const auto enabled =
        std::find_if(profiles.begin(), profiles.end(), [](const auto& p) { return p.enabled; });
    return enabled != profiles.end() ? enabled->id : profiles.front().id;
}

std::string ProfileStore::uniqueSlug(std::string_view name,
                                     const std::optional<std::string>& excluding) const {
    std::set<std::string> taken;
    if (const auto folders = scanFolders()) {
        taken.insert(folders->begin(), folders->end());
    }
    if (excluding) {
        taken.erase(*excluding);
    }
    return fw::uniqueSlug(name, taken);
}

ProfileStore::IndexResult<void> ProfileStore::setEnabled(bool enabled, const std::string& id) {
    indexTrusted_ = false;
    if (!db_) {
        return {};
    }
    const auto db = openDBIfNeeded();
    if (!db) {
        return tl::unexpected(db.error());
    }
    return (*db)
        ->run(Sql::updateEnabled, {std::int64_t{enabled ? 1 : 0}, id})
        .map_error([](const SQLiteDB::Failure& failure) { return failure.message; });
}

ProfileStore::IndexResult<void> ProfileStore::move(const std::string& id, bool up) {
    // The order is the index's alone: no profile file needs reading for it.
    const auto profiles = indexedProfiles();
    if (!profiles) {
        return tl::unexpected(profiles.error());
    }
    const auto it =
        std::find_if(profiles->begin(), profiles->end(), [&](const auto& p) { return p.id == id; });
    if (it == profiles->end() || (up && it == profiles->begin()) ||
        (!up && std::next(it) == profiles->end())) {
        return {};
    }
    const auto& neighbour = up ? *std::prev(it) : *std::next(it);
    indexTrusted_ = false;
    SQLiteDB* db = openedIndex();
    if (!db) {
        return {};
    }
    // Half a swap would give two profiles one place.
    return db
        ->transaction([&]() -> SQLiteDB::Result<void> {
            if (auto moved = db->run(Sql::updatePosition, {neighbour.position, it->id}); !moved) {
                return moved;
            }
            return db->run(Sql::updatePosition, {it->position, neighbour.id});
        })
        .map_error([](const SQLiteDB::Failure& failure) { return failure.message; });
}

tl::expected<std::string, std::string> ProfileStore::rename(const std::string& id,
                                                            const std::string& newName) {
    if (!isPlainComponent(id)) {
        return tl::unexpected("'" + id + "' is not a profile of the library");
    }
    auto profile = readProfileOrReason(profileDir(id));
    if (!profile) {
        return tl::unexpected(std::move(profile.error()));
    }
    profile->name = newName;
    if (auto written = writeProfile(id, *profile); !written) {
        return tl::unexpected(std::move(written.error()));
    }
    std::string inEffect = id;
    const std::string newID = uniqueSlug(newName, id);
    if (newID != id) {
        if (auto moved = moveFolder(profileDir(id), profileDir(newID)); !moved) {
            // The name is what the person sees and it is written; the folder keeps its old name.
            eventLog_.append("Profiles: '" + id + "' keeps its folder name: " +
                             fileFailure("cannot move it to", profileDir(newID), moved.error()));
        } else {
            inEffect = newID;
            if (SQLiteDB* db = openedIndex()) {
                // A stale row under the new id belongs to a folder that is gone.
                db->run(Sql::deleteProfile, {newID});
                db->run(Sql::updateId, {newID, id});
            }
        }
    }
    refreshContentHash(inEffect);
    indexTrusted_ = false;
    return inEffect;
}

tl::expected<std::string, std::string> ProfileStore::create(const std::string& name) {
    const std::string id = uniqueSlug(name, std::nullopt);
    std::error_code error;
    fs::create_directories(profileDir(id), error);
    if (error) {
        return tl::unexpected(fileFailure("cannot create", profileDir(id), error.message()));
    }
    Profile profile;
    profile.name = name;
    if (auto written = writeProfile(id, profile); !written) {
        return tl::unexpected(std::move(written.error()));
    }
    reconcile();
    return id;
}

tl::expected<std::string, std::string> ProfileStore::duplicate(const std::string& id) {
    const auto source = isPlainComponent(id) ? info(id) : std::nullopt;
    if (!source) {
        return tl::unexpected("'" + id + "' is not a profile of the library");
    }
    const std::string copyName = source->name + " copy";
    const std::string copyID = uniqueSlug(copyName, std::nullopt);
    if (auto copied = copyFolder(source->dir, profileDir(copyID)); !copied) {
        return tl::unexpected(std::move(copied.error()));
    }
    if (auto copy = readProfile(profileDir(copyID))) {
        copy->name = copyName;
        writeProfile(copyID, *copy);
    }
    reconcile();
    return copyID;
}

tl::expected<void, std::string> ProfileStore::deleteProfile(const std::string& id) {
    const auto profiles = list();
    if (profiles.size() < 2) {
        eventLog_.append("Profiles: refusing to delete the last remaining profile");
        return tl::unexpected(std::string("it is the last remaining profile"));
    }
    if (!isListed(id)) {
        eventLog_.append("Profiles: refusing to delete '" + id +
                         "': it is not a profile folder of the library");
        return tl::unexpected("'" + id + "' is not a profile folder of the library");
    }
    // Taken out of the library in one step first: a removal that stops half-way would otherwise leave a
    // profile with some of its sequences and scripts gone, or lose its profile.json and keep the rest.
    const fs::path aside = profilesDir() / stagingName(id);
    if (auto moved = moveFolder(profileDir(id), aside); !moved) {
        return tl::unexpected(fileFailure("cannot remove", profileDir(id), moved.error()));
    }
    std::error_code error;
    fs::remove_all(aside, error);
    if (error) {
        eventLog_.append("Profiles: '" + id + "' is deleted, but " + escapedForLog(aside.string()) +
                         " cannot be removed entirely (" + error.message() + "); the next start tries again");
    }
    reconcile();
    return {};
}

bool ProfileStore::isListed(std::string_view id) {
    if (!isPlainComponent(id)) {
        return false;
    }
    const auto profiles = list();
    return std::any_of(profiles.begin(), profiles.end(), [&](const auto& p) { return p.id == id; });
}

ProfileStore::IndexResult<std::optional<std::string>> ProfileStore::readSetting(std::string_view key) {
    const auto db = openDBIfNeeded();
    if (!db) {
        return tl::unexpected(db.error());
    }
    const auto rows = (*db)->query(Sql::selectSetting, {std::string(key)}, SQLiteDB::optionalText);
    if (!rows) {
        return tl::unexpected(rows.error().message);
    }
    return rows->empty() ? std::nullopt : rows->front();
}

ProfileStore::IndexResult<void>
ProfileStore::saveSettings(const std::vector<std::pair<std::string_view, Json>>& settings) {
    const auto db = openDBIfNeeded();
    if (!db) {
        return tl::unexpected(db.error());
    }
    return (*db)
        ->transaction([&]() -> SQLiteDB::Result<void> {
            for (const auto& [key, value] : settings) {
                if (auto stored = (*db)->run(Sql::upsertSetting, {std::string(key), writeCompactJson(value)});
                    !stored) {
                    return stored;
                }
            }
            return {};
        })
        .map_error([](const SQLiteDB::Failure& failure) { return failure.message; });
}

GestureSettings ProfileStore::gestureSettings() {
    return decodeSettings<GestureSettings>(readSetting(gestureSettingsKey).value_or(std::nullopt));
}

PalmSettings ProfileStore::palmSettings() {
    return decodeSettings<PalmSettings>(readSetting(palmSettingsKey).value_or(std::nullopt));
}

ProfileStore::IndexResult<ProfileStore::Tuning> ProfileStore::tuning() {
    const auto palm = readSetting(palmSettingsKey);
    if (!palm) {
        return tl::unexpected(palm.error());
    }
    const auto gestures = readSetting(gestureSettingsKey);
    if (!gestures) {
        return tl::unexpected(gestures.error());
    }
    return Tuning{decodeSettings<PalmSettings>(*palm), decodeSettings<GestureSettings>(*gestures)};
}

ProfileStore::IndexResult<void> ProfileStore::saveGestureSettings(const GestureSettings& settings) {
    return saveSettings({{gestureSettingsKey, settings.toJson()}});
}

ProfileStore::IndexResult<void> ProfileStore::savePalmSettings(const PalmSettings& settings) {
    return saveSettings({{palmSettingsKey, settings.toJson()}});
}

ProfileStore::IndexResult<void> ProfileStore::saveTuning(const Tuning& tuning) {
    return saveSettings(
        {{palmSettingsKey, tuning.palm.toJson()}, {gestureSettingsKey, tuning.gestures.toJson()}});
}

std::optional<std::string> ProfileStore::contentHash(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> files;
    collectFiles(folder, "", files);
    std::sort(files.begin(), files.end());
    Sha256 hash;
    for (const auto& [relativePath, file] : files) {
        const auto bytes = readFile(file);
        if (!bytes) {
            return std::nullopt;
        }
        hash.update(relativePath).update(std::string_view("\0", 1)).update(*bytes);
    }
    return hash.hexDigest();
}

void ProfileStore::refreshContentHash(const std::string& id) {
    SQLiteDB* db = isPlainComponent(id) ? openedIndex() : nullptr;
    if (db == nullptr) {
        return;
    }
    if (const auto hash = contentHash(profileDir(id))) {
        db->run(Sql::updateHash, {*hash, id});
    }
}

std::optional<std::string> ProfileStore::profileIDWithContentHash(const std::string& hash) {
    SQLiteDB* db = openedIndex();
    if (db == nullptr) {
        return std::nullopt;
    }
    const auto ids = db->query(Sql::selectIdByHash, {hash}, SQLiteDB::optionalText);
    for (const auto& id : ids.value_or(std::vector<std::optional<std::string>>{})) {
        if (id) {
            return id;
        }
    }
    return std::nullopt;
}

std::shared_ptr<const ProfileStore::TriggerIndex> ProfileStore::triggerIndex() {
    if (cachedIndex_ && indexTrusted_) {
        return cachedIndex_;
    }
    const auto loaded = loadIdentified();
    // An index that cannot be read gives no entries, and is not kept: the next call asks again.
    return loaded ? triggerIndex(*loaded) : std::make_shared<const TriggerIndex>();
}

std::shared_ptr<const ProfileStore::TriggerIndex>
ProfileStore::triggerIndex(const std::vector<LoadedProfile>& loaded) {
    // Only an enabled profile that decodes contributes, by its bindings and their identities; a load without
    // identities has them computed here.
    std::vector<Identities> keys(loaded.size());
    SequenceReads reads;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const auto& [info, file, identities, sequences, placed] = loaded[i];
        if (!info.enabled || !*file) {
            continue;
        }
        keys[i] = identities && identities->size() == (*file)->bindings.size()
                      ? identities
                      : bindingIdentities(*this, **file, info.dir, reads);
    }
    indexTrusted_ = true;
    if (cachedIndex_ && indexBuiltFrom(loaded, keys)) {
        return cachedIndex_;
    }
    auto index = std::make_shared<TriggerIndex>();
    std::vector<IndexSource> sources;
    sources.reserve(loaded.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const auto& [info, file, identities, sequences, placed] = loaded[i];
        sources.push_back({info.id, info.name, info.position, keys[i] ? file : nullptr, keys[i]});
        for (std::size_t j = 0; keys[i] && j < keys[i]->size(); ++j) {
            if ((*file)->bindings[j].isEnabled()) {
                (*index)[(*keys[i])[j]].push_back({info.id, info.name, info.position});
            }
        }
    }
    for (auto& [key, entries] : *index) {
        // Most identities have one binding, and sorting even one entry takes a buffer from the heap.
        if (entries.size() > 1) {
            std::stable_sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) {
                return a.position < b.position;
            });
        }
    }
    cachedIndex_ = std::move(index);
    indexSources_ = std::move(sources);
    return cachedIndex_;
}

bool ProfileStore::indexBuiltFrom(const std::vector<LoadedProfile>& loaded,
                                  const std::vector<Identities>& keys) const {
    if (indexSources_.size() != loaded.size()) {
        return false;
    }
    // The source holds its profile, so the same pointer is the same decoding.
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        const auto& [id, name, position, profile, identities] = indexSources_[i];
        const auto& [info, file, loadedIdentities, sequences, placed] = loaded[i];
        if (id != info.id || name != info.name || position != info.position ||
            profile != (keys[i] ? file : nullptr) || !sameContent(identities, keys[i])) {
            return false;
        }
    }
    return true;
}

std::string ProfileStore::resolvedIdentity(const TriggerSpec& trigger, const fs::path& profileDir) {
    return sequenceIdentity(trigger, profileDir, [](const fs::path& file) {
        return std::make_shared<const ParsedSequence>(
            readFile(file).and_then([&](const std::string& text) { return decodeSequenceFile(text, file); }));
    });
}

std::string ProfileStore::identity(const TriggerSpec& trigger, const fs::path& profileDir) {
    return sequenceIdentity(trigger, profileDir, [this](const fs::path& file) { return readSequence(file); });
}

std::optional<fs::path> ProfileStore::sequenceFile(const KeySequenceTrigger& trigger,
                                                   const fs::path& profileDir) {
    // A binding whose sequence was never recorded has nothing to match, and the editor already says so.
    if (trigger.file.empty()) {
        return std::nullopt;
    }
    // An absolute path stands by itself; any other, one beginning with "~" included, is inside the folder.
    return joinedPath(profileDir, trigger.file);
}

std::shared_ptr<const ProfileStore::ParsedSequence> ProfileStore::readSequence(const fs::path& file) {
    return sequenceFiles_.read(file);
}

std::string ProfileStore::sequenceContentKey(const KeySequenceDefinition& definition) {
    std::string text;
    for (const auto& keystroke : definition.keystrokes) {
        if (!text.empty()) {
            text += ',';
        }
        std::vector<std::string_view> names;
        for (const auto modifier : keystroke.modifiers.value_or(std::vector<ModifierName>{})) {
            names.push_back(toString(modifier));
        }
        std::sort(names.begin(), names.end());
        text += std::to_string(keystroke.keyCode) + ":";
        for (std::size_t i = 0; i < names.size(); ++i) {
            text += (i == 0 ? "" : "+");
            text += names[i];
        }
    }
    return sha256Hex(text);
}

} // namespace fw
