/*
 * Holds the profile editor's state: the profile list, the chosen profile's bindings and tuning,
 * the panels and flags the UI shows, and change notification. A load lists profiles through
 * ProfileStore and then reads either one profile or the combined resolution. It turns records into
 * editable bindings, sets aside the records no trigger kind accepts, and snapshots the result so
 * dirty() can compare against it. Setters go through assign with a change bit, and notify collects
 * those bits and sends them once no Gathering is open, so a whole load reaches observers as one
 * notification. Binding changes also record which rows they touched, so observers can update just
 * those rows.
 */
#include "editor/model/EditorState.h"

#include "editor/model/BindingAdvice.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/SequenceLabelCache.h"
#include "log/LogText.h"
#include "platform/UserDefaults.h"
#include "profiles/ConfigPaths.h"
#include "profiles/ProfileResolver.h"
#include "profiles/ProfileStore.h"

#include <algorithm>
#include <utility>

namespace fw {

EditorState::EditorState(EditorServices services)
    : services_(std::move(services)) {
    // Read from user defaults once, at construction.
    advancedToggleAvailable_ = services_.defaults.boolean("showAdvancedToggle").value_or(false);
    // Without the switch the stored choice is ignored, not cleared.
    advanced_ = advancedToggleAvailable_ && services_.defaults.boolean("advancedMode").value_or(false);
    // This first load also picks the starting profile, because no profile is chosen yet.
    load();
}

EditorState::~EditorState() {
    // The label cache belongs to the services, which outlive this state, so it is emptied here and
    // not destroyed.
    services_.sequenceLabels.clear();
}

namespace {

// The decoded profile.json of a listed profile, shared with the store's decoded files; read afresh for one
// the listing does not have.
std::shared_ptr<const ProfileStore::ProfileFile>
listedFile(const std::vector<ProfileStore::LoadedProfile>& listing, const std::string& id,
           const std::filesystem::path& dir) {
    // The first listed entry with a matching id wins.
    for (const auto& listed : listing) {
        if (listed.info.id == id) {
            return listed.profile;
        }
    }
    // Holding the fresh read in a shared pointer lets the caller treat both cases alike.
    return std::make_shared<const ProfileStore::ProfileFile>(ProfileStore::readProfileOrReason(dir));
}

} // namespace

void EditorState::load() {
    // Held until load returns, so every early return also delivers the changes gathered so far in
    // one notification.
    const Gathering once(*this);
    // The generation advances on every load, failed ones included.
    ++loadGeneration_;
    ProfileStore& store = services_.store;
    // On failure nothing else is touched, and indexUnreadable decides whether to report it.
    if (const auto ready = store.bootstrap(); !ready) {
        indexUnreadable(ready.error());
        return;
    }
    // One listing names the profiles and holds their files as the store decoded them: the profile shown is
    // neither read nor decoded a second time, and its bindings' records are shared, not copied. A single
    // profile's rows tell where other profiles bind the same trigger: the same listing, with the trigger
    // identities, builds that index, instead of a second listing reading every file again.
    const bool identify = !isCombined();
    const auto listing = identify ? store.loadIdentified() : store.load();
    if (!takeProfileList(listing.map(&ProfileStore::infos))) {
        return;
    }
    // The index of trigger identities is built only for a single profile, and only when there are
    // profiles to index.
    if (identify && !listing->empty()) {
        store.triggerIndex(*listing);
    }
    // Both caches are cleared only after a listing succeeds.
    seqIdentityCache_.clear();
    services_.sequenceLabels.clear();

    const auto listed = [this](const std::string& id) {
        return std::any_of(profileList_.begin(), profileList_.end(),
                           [&](const ProfileInfo& info) { return info.id == id; });
    };
    if (!isCombined() && (!currentProfileID_ || !listed(*currentProfileID_))) {
        // A profile deleted behind the editor's back gives way to the first enabled one; an existing profile
        // stays chosen even when it is disabled.
        assign(currentProfileID_, store.defaultEditingProfileID(), CurrentProfileID);
    }
    if (isCombined()) {
        loadCombined();
        return;
    }
    if (!currentProfileID_) {
        return;
    }
    const auto dir = store.profileDir(*currentProfileID_);
    // Set before the file is read, so paths inside the profile resolve against its folder.
    services_.paths.setActiveProfileDir(dir);
    profileFileStamp_ = fileStamp(profileFile());
    const auto file = listedFile(*listing, *currentProfileID_, dir);
    if (!*file) {
        // The lists keep what they held; contentMatchesCurrentProfile() now says they belong elsewhere. So
        // do an earlier reading's, when a hand edit broke the file and Revert read it again: saved, they
        // would replace that edit.
        contentProfileID_.reset();
        log("Profile editor: cannot load '" + escapedForLog(*currentProfileID_) +
            "': " + escapedForLog(file->error()));
        assign(loadFailure_,
               std::optional("“" + *currentProfileID_ + "” could not be read: " + file->error()),
               LoadFailure);
        return;
    }
    // The file decoded successfully, so it holds a Profile.
    const Profile& profile = **file;
    const auto tuning = store.tuning();
    // Tuning is read only after the profile, so a tuning failure leaves the lists and snapshot
    // from before.
    if (!tuning) {
        indexUnreadable(tuning.error());
        return;
    }
    currentProfileName_ = profile.name;
    assign(palm_, tuning->palm, Palm);
    assign(gestures_, tuning->gestures, Gestures);
    // A profile without a grid gets the default grid.
    assign(grid_, profile.grid.value_or(GridSpec::default_()), Grid);
    std::vector<EditableBinding> editable;
    editable.reserve(profile.bindings.size());
    std::vector<ProfileBinding> passthrough;
    for (const auto& stored : profile.bindings) {
        // Shares the decoded file, which the record lives in.
        std::shared_ptr<const ProfileBinding> record(file, &stored);
        if (auto binding = EditableBinding::from(std::move(record), services_.schema, services_.newUuid())) {
            editable.push_back(std::move(*binding));
        } else {
            // Records are copied into the passthrough list here, not shared like the editable
            // rows.
            passthrough.push_back(stored);
        }
    }
    passthrough_ = std::move(passthrough);
    // This must run before replaceBindings, because it compares the fresh rows with the rows still
    // shown.
    keepIdentities(editable);
    replaceBindings(std::move(editable));
    setSelection(bindings_.empty() ? std::nullopt : std::optional(bindings_.front().id));
    contentProfileID_ = currentProfileID_;
    assign(loadFailure_, std::optional<std::string>(), LoadFailure);
    // The snapshot is taken from the lists just assigned, so dirty() reads false right after a
    // load.
    assign(saved_, std::optional(Snapshot{bindings_, palm_, gestures_, grid_}), Saved);
}

void EditorState::indexUnreadable(const std::string& why) {
    log("Profile editor: cannot read the profile index (" + why + ") — the editor keeps what it shows");
    // Edits of a profile shown before stay on screen; only an editor with nothing of the chosen profile
    // says why it is empty.
    if (!currentProfileID_ || !contentMatchesCurrentProfile()) {
        assign(loadFailure_, std::optional("The profile index could not be read: " + why), LoadFailure);
    }
}

bool EditorState::takeProfileList(tl::expected<std::vector<ProfileInfo>, std::string> listing) {
    if (!listing) {
        indexUnreadable(listing.error());
        return false;
    }
    assign(profileList_, std::move(*listing), ProfileList);
    return true;
}

void EditorState::loadCombined() {
    ProfileStore& store = services_.store;
    const auto tuning = store.tuning();
    // Resolution runs only when tuning was read; otherwise the tuning error takes its place.
    auto resolution = tuning ? ProfileResolver::resolve(store) : tl::unexpected(tuning.error());
    if (!resolution) {
        indexUnreadable(resolution.error());
        return;
    }
    currentProfileName_ = "Combined";
    assign(palm_, tuning->palm, Palm);
    assign(gestures_, tuning->gestures, Gestures);
    assign(grid_, resolution->grid, Grid);
    std::vector<EditableBinding> editable;
    // Combined rows that no kind accepts are dropped, and nothing is kept for passthrough.
    for (const auto& resolved : resolution->resolved) {
        if (auto binding = EditableBinding::from(*resolved.binding, services_.schema, services_.newUuid())) {
            binding->sourceProfile = resolved.profileName;
            editable.push_back(std::move(*binding));
        }
    }
    passthrough_.clear();
    keepIdentities(editable);
    replaceBindings(std::move(editable));
    setSelection(bindings_.empty() ? std::nullopt : std::optional(bindings_.front().id));
    contentProfileID_ = combinedViewID;
    assign(loadFailure_, std::optional<std::string>(), LoadFailure);
    assign(saved_, std::optional(Snapshot{bindings_, palm_, gestures_, grid_}), Saved);
}

bool EditorState::dirty() const {
    // Compared in place: a snapshot of the current lists would copy every binding on each keystroke.
    return saved_ && (saved_->bindings != bindings_ || saved_->palm != palm_ ||
                      saved_->gestures != gestures_ || saved_->grid != grid_);
}

std::string EditorState::currentProfileDisplayName() const {
    if (isCombined()) {
        return "Combined";
    }
    if (!currentProfileID_) {
        return "—";
    }
    for (const auto& info : profileList_) {
        if (info.id == *currentProfileID_) {
            return info.enabled ? info.name : info.name + " (disabled)";
        }
    }
    // A chosen id missing from the list shows as the raw id.
    return *currentProfileID_;
}

void EditorState::notify(std::uint32_t changed) {
    gathered_ |= changed;
    // While gathering, or with no bits collected, nothing is sent; the outermost Gathering's
    // destructor calls notify(0) to flush.
    if (gathering_ > 0 || gathered_ == 0) {
        return;
    }
    const std::uint32_t all = std::exchange(gathered_, 0);
    if ((all & Bindings) != 0) {
        // A Bindings bit with no recorded change is sent as a default BindingsChange, the same
        // value a whole-list replacement records.
        lastBindingsChange_ = std::exchange(pendingBindingsChange_, std::nullopt).value_or(BindingsChange{});
    }
    notifier_.notify(all);
}

EditorState::Gathering::~Gathering() {
    // Nested gatherings flush only when the outermost one closes.
    if (--state_.gathering_ == 0) {
        state_.notify(0);
    }
}

void EditorState::bindingsTouched(std::optional<std::vector<Uuid>> only) {
    // With no ids, the change covers the whole list and the cached identities are dropped.
    if (!only) {
        identities_.clear();
        pendingBindingsChange_ = BindingsChange{};
        return;
    }
    if (!pendingBindingsChange_) {
        pendingBindingsChange_ = BindingsChange{.whole = false, .ids = {}};
    }
    for (const Uuid& id : *only) {
        auto& ids = pendingBindingsChange_->ids;
        // Once a change covers the whole list, ids are no longer collected, and repeated ids are
        // skipped: {a, b} followed by {b, c} records a, b, c.
        if (!pendingBindingsChange_->whole && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
}

void EditorState::keepIdentities(std::vector<EditableBinding>& reread) const {
    // Ids are kept only when the fresh rows come from the same profile as those shown.
    if (!contentMatchesCurrentProfile()) {
        return;
    }
    // Rows are paired by position. If one binding is inserted at the top, every row below it
    // compares unequal to the row that was in its place before, unless the contents happen to
    // match, so it keeps its fresh id.
    for (std::size_t i = 0; i < std::min(reread.size(), bindings_.size()); ++i) {
        const Uuid fresh = reread[i].id;
        // The old id is tried first because operator== compares ids too.
        reread[i].id = bindings_[i].id;
        if (reread[i] != bindings_[i]) {
            reread[i].id = fresh;
        }
    }
}

void EditorState::replaceBindings(std::vector<EditableBinding> bindings) {
    bindingsTouched(std::nullopt);
    // The whole-list change must be recorded before assign notifies, so observers see it.
    assign(bindings_, std::move(bindings), Bindings);
}

void EditorState::setBindings(std::vector<EditableBinding> bindings) {
    replaceBindings(std::move(bindings));
}

void EditorState::setBinding(const Uuid& id, EditableBinding binding) {
    const auto i = index(id);
    // An id that is not in the list is ignored.
    if (!i) {
        return;
    }
    static const std::string none;
    // A disabled binding claims no trigger identity and takes no part in duplicate marks.
    const std::string before = bindings_[*i].enabled ? listedIdentity(bindings_[*i]) : none;
    // The row's id is forced to stay the same, whatever the passed binding holds.
    binding.id = id;
    bindings_[*i] = std::move(binding);
    // The cached identity is dropped, so the next lookup computes it from the new content.
    identities_.erase(id);
    const std::string& after = bindings_[*i].enabled ? listedIdentity(bindings_[*i]) : none;
    // The rows that share the old or the new trigger gain, lose or rename their duplicate mark.
    std::vector<Uuid> touched = identityUsers(before, after);
    touched.push_back(id);
    bindingsTouched(std::move(touched));
    // The row was written directly, not through assign, so the Bindings bit has to be raised by
    // hand.
    notify(Bindings);
}
void EditorState::setPalm(PalmSettings palm) {
    assign(palm_, std::move(palm), Palm);
}
void EditorState::setGestures(GestureSettings gestures) {
    assign(gestures_, std::move(gestures), Gestures);
}
void EditorState::setGrid(GridSpec grid) {
    assign(grid_, std::move(grid), Grid);
}
void EditorState::setGridEditing(std::optional<GridEditContext> request) {
    assign(gridEditing_, std::move(request), GridEditing);
}
void EditorState::setHUDEditing(std::optional<HUDEditContext> request) {
    assign(hudEditing_, std::move(request), HUDEditing);
}
void EditorState::setSequenceEditing(std::optional<SequenceEditContext> request) {
    assign(sequenceEditing_, std::move(request), SequenceEditing);
}
void EditorState::setSelection(std::optional<Uuid> id) {
    assign(selection_, id, Selection);
    if (id) {
        seedSystemWarning(*id);
    }
}
void EditorState::setFilter(DeviceFilter filter) {
    assign(filter_, filter, Filter);
}
void EditorState::setAdvanced(bool on) {
    // The choice is stored first. If storing fails, the failure is recorded for the UI and the
    // current mode stays as it was.
    if (const auto stored = services_.defaults.store("advancedMode", on); !stored) {
        setUnstoredSetting(
            UnstoredSetting{on ? "turn on advanced mode" : "turn off advanced mode", stored.error()});
        return;
    }
    assign(advanced_, on, Advanced);
}
void EditorState::setHighlightTriggerPicker(bool on) {
    assign(highlightTriggerPicker_, on, HighlightTriggerPicker);
}
void EditorState::setHighlightActionPicker(bool on) {
    assign(highlightActionPicker_, on, HighlightActionPicker);
}
void EditorState::setSeqContentVersion(std::int64_t version) {
    assign(seqContentVersion_, version, SeqContentVersion);
}
void EditorState::setSystemGestureAlert(std::optional<std::string> text) {
    assign(systemGestureAlert_, std::move(text), SystemGestureAlert);
}
void EditorState::setMouseAdvice(std::optional<MouseAdvice> advice) {
    assign(mouseAdvice_, std::move(advice), MouseAdviceProp);
}
void EditorState::setSaveFailure(std::optional<std::string> reason) {
    assign(saveFailure_, std::move(reason), SaveFailure);
}
void EditorState::setUnstoredSetting(std::optional<UnstoredSetting> unstored) {
    assign(unstoredSetting_, std::move(unstored), UnstoredSettingProp);
}
void EditorState::setCurrentProfileID(std::optional<std::string> id) {
    assign(currentProfileID_, std::move(id), CurrentProfileID);
}
void EditorState::setManagingProfiles(bool on) {
    assign(managingProfiles_, on, ManagingProfiles);
}
void EditorState::setPendingSwitchID(std::optional<std::string> id) {
    assign(pendingSwitchID_, std::move(id), PendingSwitchID);
}
void EditorState::setPendingDeleteID(std::optional<std::string> id) {
    assign(pendingDeleteID_, std::move(id), PendingDeleteID);
}
void EditorState::setHighlightProfileID(std::optional<std::string> id) {
    assign(highlightProfileID_, std::move(id), HighlightProfileID);
}

// A linear search; the pointer is valid only until the binding list next changes.
const EditableBinding* EditorState::binding(const Uuid& id) const {
    for (const auto& b : bindings_) {
        if (b.id == id) {
            return &b;
        }
    }
    return nullptr;
}

std::string EditorState::sentence(const EditableBinding& binding) const {
    return bindingSentence(binding, services_.schema);
}

std::optional<std::string> EditorState::mouseClickAdvice(const EditableBinding& binding) const {
    // The fw:: prefix reaches the free function; the member of the same name would otherwise hide
    // it.
    return fw::mouseClickAdvice(binding);
}

std::optional<std::string> EditorState::mouseInlineWarning(const EditableBinding& binding) const {
    return fw::mouseInlineWarning(binding);
}

} // namespace fw
