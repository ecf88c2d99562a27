// The editor state's save pipeline, profile switching and profile-manager operations.
#include "base/AtomicFile.h"
#include "base/HomeFolder.h"
#include "base/TimerLoop.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "editor/model/KeyLabels.h"
#include "editor/model/ProfilePaths.h"
#include "editor/model/SequenceLabelCache.h"
#include "log/EventLog.h"
#include "profiles/ConfigPaths.h"
#include "profiles/Profile.h"
#include "profiles/ProfileStore.h"

#include <set>
#include <system_error>
#include <unistd.h>

namespace fw {
namespace fs = std::filesystem;

namespace {

// A leading '~' counts as absolute here. expandingTilde resolves it only when the script is
// copied.
bool isAbsolutePath(std::string_view path) {
    return path.starts_with('/') || path.starts_with('~');
}

// Only these action kinds have their "file" value rewritten by normalizeScriptFiles.
bool isScriptFileKind(const std::string& kind) {
    return kind == "shellFile" || kind == "appleScriptFile";
}

} // namespace

void EditorState::log(const std::string& line) const {
    services_.log.append(line);
}

// The closure holds a weak_ptr to lifetime_. Once that shared pointer is gone, lock() fails and
// the work is skipped instead of touching this state. Timers and confirmation buttons both go
// through this wrapper.
std::function<void()> EditorState::whileAlive(std::function<void(EditorState&)> work) {
    return [this, alive = std::weak_ptr<int>(lifetime_), work = std::move(work)] {
        if (alive.lock()) {
            work(*this);
        }
    };
}

void EditorState::later(double seconds, std::function<void(EditorState&)> work) {
    services_.timers.scheduleOnce(seconds, whileAlive(std::move(work)));
}

// bindings_.at throws for an out-of-range index. The edited copy is written back through
// setBinding by its id rather than changed in place.
void EditorState::changeBinding(std::size_t index, const std::function<void(EditableBinding&)>& change) {
    EditableBinding changed = bindings_.at(index);
    change(changed);
    setBinding(changed.id, std::move(changed));
}

void EditorState::editBinding(const Uuid& id, const std::function<void(EditableBinding&)>& change) {
    if (const auto at = index(id)) {
        changeBinding(*at, change);
    }
}

// Saving from the editor reloads the engine afterwards. saveBeforeQuitting below saves without
// reloading it.
EditorState::SaveOutcome EditorState::saveAndReload() {
    return save(EngineAfterSave::reload);
}

EditorState::SaveOutcome EditorState::saveBeforeQuitting() {
    return save(EngineAfterSave::leave);
}

// The combined view stores only the tuning and records the snapshot; there is no profile file to
// write. Otherwise a binding that needs mouse-click advice stops the save, unless it is unchanged
// since the last save. Unchanged means it was saved enabled, with the same trigger kind and
// trigger values. A binding saved disabled therefore asks again. The first binding that needs
// advice returns awaitingAdvice. The confirm button then saves with an engine reload, but only
// while the same load generation is current.
EditorState::SaveOutcome EditorState::save(EngineAfterSave engine) {
    if (isCombined()) {
        if (!storeTuning()) {
            return SaveOutcome::failed;
        }
        assign(saved_, std::optional(Snapshot{bindings_, palm_, gestures_, grid_}), Saved);
        if (engine == EngineAfterSave::reload) {
            services_.reloadEngine();
        }
        return SaveOutcome::saved;
    }
    if (!currentProfileID_) {
        return SaveOutcome::nothing;
    }
    // Maps ids to the last saved bindings, so each current binding finds its saved version in log
    // time.
    std::map<Uuid, const EditableBinding*> before;
    if (saved_) {
        for (const auto& b : saved_->bindings) {
            before.emplace(b.id, &b);
        }
    }
    for (const auto& b : bindings_) {
        const auto advice = mouseClickAdvice(b);
        if (!advice) {
            continue;
        }
        const auto old = before.find(b.id);
        const bool unchanged = old != before.end() && old->second->enabled &&
                               old->second->triggerKind == b.triggerKind &&
                               old->second->triggerValues == b.triggerValues;
        if (unchanged) {
            continue;
        }
        // The confirmation is about this profile as loaded now; after a switch or reload it does nothing.
        const auto generation = loadGeneration_;
        setMouseAdvice(MouseAdvice{*advice, "Save Anyway", whileAlive([generation](EditorState& state) {
                                       if (state.loadGeneration_ == generation) {
                                           state.performSave(EngineAfterSave::reload);
                                       }
                                   })});
        return SaveOutcome::awaitingAdvice;
    }
    return performSave(engine);
}

// The steps run in this order. First comes the refusal when the held content is not this
// profile's, then the question when the file changed on disk, then the tuning. Only after that are
// script paths rewritten and sequence renames prepared. The renames are hard links, so the old
// names still exist while the file is written. A failed write removes the links, and a successful
// one removes the old names.
EditorState::SaveOutcome EditorState::performSave(EngineAfterSave engine) {
    // The views redraw once, after the save, not for each rename, copied script and the saved copy.
    const Gathering once(*this);
    if (!currentProfileID_) {
        return SaveOutcome::nothing;
    }
    const std::string id = *currentProfileID_;
    if (!contentMatchesCurrentProfile()) {
        log("Profile editor: SAVE REFUSED — '" + id +
            "' could not be loaded, and the bindings the editor still holds are not what its file holds");
        setSaveFailure("“" + currentProfileDisplayName() +
                       "” was not saved: it could not be loaded, and saving would replace its file with "
                       "bindings that are not what it holds.");
        return SaveOutcome::failed;
    }
    if (profileFileChangedElsewhere()) {
        askBeforeSavingOverElsewhere();
        return SaveOutcome::awaitingAdvice;
    }
    // First, while nothing else has changed yet: a tuning that cannot be stored fails the whole save.
    if (!storeTuning()) {
        return SaveOutcome::failed;
    }
    normalizeScriptFiles();
    const auto renames = prepareSequenceRenames();

    // toSaved gives nothing for a binding it cannot store yet, so that binding is left out.
    // Sequence file names are rewritten to their prepared new names in the stored copy only.
    Profile profile;
    for (const auto& b : bindings_) {
        if (auto stored = b.toSaved(services_.schema)) {
            if (auto* sequence = std::get_if<KeySequenceTrigger>(&stored->trigger.kind)) {
                if (const auto renamed = renames.find(sequence->file); renamed != renames.end()) {
                    sequence->file = renamed->second;
                }
            }
            profile.bindings.push_back(std::move(*stored));
        }
    }
    for (const auto& stored : passthrough_) {
        profile.bindings.push_back(stored);
    }
    profile.name = currentProfileName_;
    // The grid is written only when it differs from the default.
    if (grid_ != GridSpec::default_()) {
        profile.grid = grid_;
    }
    const auto written = writeFileAtomically(profileFile(), profile.toText());
    if (!written) {
        abandonSequenceRenames(renames);
        return saveFailed(written.error());
    }
    // The new stamp is taken after our own write, so profileFileChangedElsewhere does not later
    // mistake that write for an outside change.
    profileFileStamp_ = fileStamp(profileFile());
    commitSequenceRenames(renames);
    removeUnusedMadeSequenceFiles(profile, renames);

    services_.store.refreshContentHash(id);
    services_.store.clearTriggerIndex();
    assign(saved_, std::optional(Snapshot{bindings_, palm_, gestures_, grid_}), Saved);
    const std::string saved =
        "Profile editor: saved " + std::to_string(bindings_.size()) + " bindings to '" + id;
    if (engine == EngineAfterSave::reload) {
        services_.reloadEngine();
        log(saved + "' — engine reloaded");
    } else {
        log(saved + "' before quitting");
    }
    // Each binding adds at most one entry, so the subtraction never goes below zero. For example,
    // 5 bindings plus 2 passthrough with 6 written logs 1 left out.
    if (const auto left = bindings_.size() + passthrough_.size() - profile.bindings.size(); left > 0) {
        log("Profile editor: " + std::to_string(left) +
            " incomplete binding(s) left out of the file until they are complete");
    }
    return SaveOutcome::saved;
}

// With no current profile the folder is looked up with an empty id.
std::filesystem::path EditorState::profileFile() const {
    return services_.store.profileDir(currentProfileID_.value_or("")) / "profile.json";
}

bool EditorState::profileFileChangedElsewhere() const {
    // This is false until a stamp has been recorded. After that, any stamp different from the one
    // recorded counts as a change elsewhere.
    return profileFileStamp_ && fileStamp(profileFile()) != profileFileStamp_;
}

void EditorState::askBeforeSavingOverElsewhere() {
    const auto generation = loadGeneration_;
    setMouseAdvice(MouseAdvice{
        "“" + currentProfileDisplayName() +
            "” was changed outside the editor since it was opened here. Saving replaces that change with "
            "what the editor shows; Cancel keeps your edits unsaved, and Revert shows the file as it is now.",
        "Save Anyway", whileAlive([generation](EditorState& state) {
            // Taking the current stamp first lets performSave pass its changed-elsewhere check. A
            // reload or switch in the meantime changes loadGeneration_, and then the button does
            // nothing.
            if (state.loadGeneration_ == generation) {
                state.profileFileStamp_ = fileStamp(state.profileFile());
                state.performSave(EngineAfterSave::reload);
            }
        })});
}

// Failure is reported through saveFailed, which logs it and sets the save-failure message. The
// caller only receives false.
bool EditorState::storeTuning() {
    const auto stored = services_.store.saveTuning({palm_, gestures_});
    if (!stored) {
        saveFailed("the tuning could not be stored in the profile index: " + stored.error());
    }
    return stored.has_value();
}

EditorState::SaveOutcome EditorState::saveFailed(const std::string& reason) {
    log("Profile editor: SAVE FAILED — " + reason);
    setSaveFailure("“" + currentProfileDisplayName() + "” was not saved: " + reason +
                   ".\n\nYour changes are still in the editor. Once the configuration folder can be written "
                   "again (with room on its disk), save again.");
    return SaveOutcome::failed;
}

// Scripts marked noCopy keep an absolute path as it is. A relative one is rewritten to its
// pathInsideFolder result, or kept with a log line when it leads outside. Other scripts with a
// relative path are kept. An absolute one, with '~' expanded, is copied by bundleScript into the
// profile folder, and the binding then points at the copy. When copying fails, the original path
// stays.
void EditorState::normalizeScriptFiles() {
    const fs::path profileDir = services_.paths.activeProfileDir();
    const std::size_t count = bindings_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const EditableBinding& b = bindings_[i];
        const auto file = stringValue(b.actionValues, "file");
        if (!isScriptFileKind(b.actionKind) || !file || file->empty()) {
            continue;
        }
        std::optional<std::string> replacement;
        if (boolValue(b.actionValues, "noCopy") == true) {
            if (isAbsolutePath(*file)) {
                continue;
            }
            const auto inside = pathInsideFolder(profileDir, *file);
            if (!inside) {
                log("Save: script path " + *file + " leads out of the profile folder — keeping it as it is");
                continue;
            }
            replacement = inside->string();
        } else {
            if (!isAbsolutePath(*file)) {
                continue;
            }
            replacement = bundleScript(expandingTilde(*file), profileDir);
            if (!replacement) {
                log("Save: couldn't copy script " + *file +
                    " into the config folder — keeping the original path");
                continue;
            }
        }
        changeBinding(i, [&](EditableBinding& edited) { edited.actionValues["file"] = *replacement; });
    }
}

// Gives each keySequence file under "sequences/" that has a cached definition a name taken from
// the sequence. An autoNamed definition is named from its keystrokes, others by their name.
// Candidates are tried in order: slug.json, slug-2.json, slug-3.json and so on. Reaching the
// file's own name stops without a rename. For example, with slug "copy" and copy.json taken by
// another file, copy-2.json is linked. The map goes from old relative name to new.
std::map<std::string, std::string> EditorState::prepareSequenceRenames() {
    const fs::path profileDir = services_.paths.activeProfileDir();
    std::map<std::string, std::string> renames;
    // A file that several bindings share is considered once.
    std::set<std::string> seen;
    for (const auto& b : bindings_) {
        const auto file = stringValue(b.triggerValues, "file");
        if (b.triggerKind != "keySequence" || !file || !file->starts_with("sequences/") ||
            !seen.insert(*file).second) {
            continue;
        }
        const auto& definition = services_.sequenceLabels.definition(*file);
        if (!definition) {
            continue;
        }
        const auto from = pathInsideFolder(profileDir, *file);
        if (!from) {
            log("Save: sequence path " + *file + " leads out of the profile folder — not renaming it");
            continue;
        }
        const std::string name =
            definition->autoNamed ? sequenceShortName(definition->keystrokes, 3, true) : definition->name;
        const std::string slug = sequenceFileSlug(name);
        std::error_code error;
        for (int n = 1;; ++n) {
            const std::string candidate =
                "sequences/" + slug + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
            if (candidate == *file) {
                break; // already named after its sequence
            }
            const auto to = pathInsideFolder(profileDir, candidate);
            if (!to) {
                log("Save: sequence path " + candidate + " leads out of the profile folder — not renaming " +
                    *file);
                break;
            }
            // A dangling symlink also counts as taken, because exists() follows links and
            // is_symlink() does not. Errors from either check are ignored.
            if (fs::exists(*to, error) || fs::is_symlink(*to, error)) {
                continue;
            }
            // A second name for the same file; link() never replaces an existing file, so nothing is lost
            // when another file took the name meanwhile.
            if (::link(from->c_str(), to->c_str()) != 0) {
                log("Sequence rename FAILED (" + *file + " → " + candidate +
                    "): " + std::generic_category().message(errno));
            } else {
                renames.emplace(*file, candidate);
            }
            break;
        }
    }
    return renames;
}

// Runs only after the profile file was written with the new names. It removes the old names, which
// leaves the linked copies. It then rewrites every binding that used an old name in one
// setBindings. Both names are dropped from the caches and the content version is bumped.
void EditorState::commitSequenceRenames(const std::map<std::string, std::string>& renames) {
    if (renames.empty()) {
        return;
    }
    const fs::path profileDir = services_.paths.activeProfileDir();
    for (const auto& [from, to] : renames) {
        std::error_code error;
        fs::remove(profileDir / from, error);
        log("Sequence renamed: " + from + " → " + to);
    }
    // All in one change of the list: a profile with many sequences renames many at once.
    std::vector<EditableBinding> list = bindings_;
    bool any = false;
    for (auto& b : list) {
        const auto file = stringValue(b.triggerValues, "file");
        if (b.triggerKind != "keySequence" || !file) {
            continue;
        }
        if (const auto renamed = renames.find(*file); renamed != renames.end()) {
            b.triggerValues["file"] = renamed->second;
            any = true;
        }
    }
    if (any) {
        setBindings(std::move(list));
    }
    for (const auto& [from, to] : renames) {
        for (const auto& path : {from, to}) {
            seqIdentityCache_.erase(path);
            services_.sequenceLabels.remove(path);
        }
    }
    setSeqContentVersion(seqContentVersion_ + 1);
}

// Removes only the new links. The original files were never touched, so the bindings keep working.
void EditorState::abandonSequenceRenames(const std::map<std::string, std::string>& renames) {
    const fs::path profileDir = services_.paths.activeProfileDir();
    for (const auto& [from, to] : renames) {
        std::error_code error;
        fs::remove(profileDir / to, error);
    }
}

void EditorState::switchTo(const std::string& id) {
    setCurrentProfileID(id);
    load();
}

// With unsaved edits, the switch is only recorded in pendingSwitchID_. confirmSwitchSaving or
// confirmSwitchDiscarding completes it later.
void EditorState::requestSwitch(const std::string& id) {
    // Choosing a profile that could not be read reads it again.
    if (currentProfileID_ == id && !loadFailure_) {
        return;
    }
    if (dirty()) {
        setPendingSwitchID(id);
        return;
    }
    switchTo(id);
}

// The pending target is cleared first, so the request cannot be answered twice. A saved outcome,
// or a state with no profile to save, switches at once. A failed save stays on this profile.
void EditorState::confirmSwitchSaving() {
    const auto target = pendingSwitchID_;
    setPendingSwitchID(std::nullopt);
    if (!target) {
        return;
    }
    switch (saveAndReload()) {
    case SaveOutcome::saved:
    case SaveOutcome::nothing:
        switchTo(*target);
        return;
    case SaveOutcome::awaitingAdvice: {
        // Confirming saves and then switches; the confirmation still belongs to this profile.
        auto confirm = mouseAdvice_->onConfirm;
        // The wrapped confirm switches only if the original confirm kept the same load generation
        // and left nothing unsaved, which means the save went through.
        mouseAdvice_->onConfirm = whileAlive([confirm, target](EditorState& state) {
            const auto generation = state.loadGeneration_;
            confirm();
            if (state.loadGeneration_ == generation && !state.dirty()) {
                state.switchTo(*target);
            }
        });
        return;
    }
    case SaveOutcome::failed:
        // The unsaved edits stay; the user can fix what failed and try again.
        return;
    }
}

void EditorState::confirmSwitchDiscarding() {
    const auto target = pendingSwitchID_;
    setPendingSwitchID(std::nullopt);
    if (target) {
        switchTo(*target);
    }
}

// Runs after each rename or delete, whether or not it worked. It refreshes the profile list,
// clears the trigger index and reloads the engine. The combined view is loaded again.
void EditorState::afterManagerMutation() {
    takeProfileList(services_.store.listOrReason());
    services_.store.clearTriggerIndex();
    services_.reloadEngine();
    if (isCombined()) {
        load();
    }
}

// Spaces and tabs at both ends are trimmed, so "  Work \t" becomes "Work". An all-blank name
// returns success without calling the store.
tl::expected<void, std::string> EditorState::managerRename(const std::string& id, std::string_view newName) {
    const std::size_t first = newName.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::string name(newName.substr(first, newName.find_last_not_of(" \t") - first + 1));
    // The rename writes the shown profile's file itself; a change from elsewhere before it still counts.
    const bool shownFileOurs = currentProfileID_ == id && !profileFileChangedElsewhere();
    const auto renamed = services_.store.rename(id, name);
    if (!renamed) {
        afterManagerMutation();
        return tl::unexpected(renamed.error());
    }
    const std::string& newID = *renamed;
    // The store gives back the new id. The current id, name and active folder follow the renamed
    // profile. The stamp is refreshed only when the file had not changed elsewhere before, so an
    // outside change is still reported at the next save.
    if (currentProfileID_ == id) {
        setCurrentProfileID(newID);
        currentProfileName_ = name;
        services_.paths.setActiveProfileDir(services_.store.profileDir(newID));
        if (shownFileOurs) {
            profileFileStamp_ = fileStamp(profileFile());
        }
        // The lists follow the profile to its new folder.
        if (contentProfileID_ == id) {
            contentProfileID_ = newID;
        }
    }
    // The highlighted profile follows the rename as well.
    if (highlightProfileID_ == id) {
        setHighlightProfileID(newID);
    }
    afterManagerMutation();
    return {};
}

tl::expected<void, std::string> EditorState::managerDelete(const std::string& id) {
    // A profile the store refuses to delete or cannot remove stays, and so do the edits of it.
    auto deleted = services_.store.deleteProfile(id);
    // The current id is cleared only if the store actually deleted the shown profile. With no
    // current profile left, the list is refreshed first and then load() runs.
    if (deleted && currentProfileID_ == id) {
        setCurrentProfileID(std::nullopt);
    }
    afterManagerMutation();
    if (!currentProfileID_) {
        load();
    }
    return deleted;
}

} // namespace fw
