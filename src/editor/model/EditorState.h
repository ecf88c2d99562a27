#pragma once

#include "base/FileStamp.h"
#include "editor/model/ChangeNotifier.h"
#include "editor/model/EditableBinding.h"
#include "editor/model/EditorServices.h"
#include "editor/model/SequenceSaving.h"
#include "editor/model/SheetRequests.h"
#include "profiles/GestureSettings.h"
#include "profiles/GridSpec.h"
#include "profiles/PalmSettings.h"
#include "profiles/ProfileInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <unordered_map>
#include <vector>

namespace fw {

struct Profile;

// The reserved id under which the editor shows the merged bindings of every enabled profile, read-only. It
// never names a profile folder.
inline const std::string combinedViewID = "\x01"
                                          "combined";

// Everything behind the profile editor window: an editable copy of one profile (or the merged view), the
// global tuning, the requests that open sheets and the flags the views show. Views observe it through
// observe() and call its operations. Main thread only.
class EditorState {
public:
    // One bit per observable property, in the masks observers receive.
    enum Prop : std::uint32_t {
        Bindings = 1u << 0,
        Palm = 1u << 1,
        Gestures = 1u << 2,
        Grid = 1u << 3,
        GridEditing = 1u << 4,
        HUDEditing = 1u << 5,
        Selection = 1u << 6,
        Filter = 1u << 7,
        Advanced = 1u << 8,
        HighlightTriggerPicker = 1u << 9,
        HighlightActionPicker = 1u << 10,
        SequenceEditing = 1u << 11,
        SeqContentVersion = 1u << 12,
        SystemGestureAlert = 1u << 13,
        MouseAdviceProp = 1u << 14,
        Saved = 1u << 15,
        CurrentProfileID = 1u << 16,
        ProfileList = 1u << 17,
        ManagingProfiles = 1u << 18,
        PendingSwitchID = 1u << 19,
        PendingDeleteID = 1u << 20,
        HighlightProfileID = 1u << 21,
        LoadFailure = 1u << 22,
        SaveFailure = 1u << 23,
        UnstoredSettingProp = 1u << 24,
    };

    // A confirmation the window asks for before a risky change; confirming runs onConfirm.
    struct MouseAdvice {
        std::string message;
        std::string confirmLabel;
        std::function<void()> onConfirm;
    };

    // A setting the person changed that could not be kept (a configuration folder that cannot be written):
    // what was asked, as in "turn on advanced mode", and why.
    struct UnstoredSetting {
        std::string change;
        std::string reason;
    };

    // What was last loaded or saved; dirty compares against it.
    struct Snapshot {
        std::vector<EditableBinding> bindings;
        PalmSettings palm;
        GestureSettings gestures;
        GridSpec grid;
        bool operator==(const Snapshot&) const = default;
    };

    // One row of the bindings list, its texts and marks worked out.
    struct RowModel {
        Uuid id;
        bool enabled = true;
        std::string name;
        std::optional<std::string> devicePill;
        std::optional<std::string> triggerText;
        std::optional<std::string> actionName;
        std::optional<std::string> actionText;
        std::string notes;
        std::optional<std::string> sourceProfile;
        std::optional<std::string> conflict;
        std::optional<std::string> crossProfile;
        bool overridden = false;
        bool selected = false;
        bool operator==(const RowModel&) const = default;
    };
    struct TableModel {
        std::vector<RowModel> rows;                 // the bindings the filter lets through, in list order
        std::map<DeviceFilter, std::size_t> counts; // a filter no binding falls under has no entry
    };

    // Which bindings the last change of the list touched, for observers told of Bindings: all of them (a
    // load, an addition, a removal, any list given whole), or only those named, each still in its place.
    struct BindingsChange {
        bool whole = true;
        std::vector<Uuid> ids;
    };

    // Whose action runs when another enabled profile binds the same trigger.
    struct CrossProfileNote {
        std::string text;
        bool overridden = false; // a profile higher in the list wins
        bool operator==(const CrossProfileNote&) const = default;
    };

    // Reads the two preferences, then loads the default editing profile.
    explicit EditorState(EditorServices services);
    // Lets go of the sequence labels read for this editor: a closed editor gives back what it took.
    ~EditorState();
    EditorState(const EditorState&) = delete;
    EditorState& operator=(const EditorState&) = delete;

    [[nodiscard]] ChangeNotifier::Subscription observe(ChangeNotifier::Observer observer) {
        return notifier_.subscribe(std::move(observer));
    }

    // The profile library the editor edits, for the views that change it directly.
    ProfileStore& store() const { return services_.store; }
    // The sequence files read for labels, for the views that summarise a binding's sequence.
    SequenceLabelCache& sequenceLabels() const { return services_.sequenceLabels; }

    // --- Loading ---
    // (Re)reads the profile list and the current profile, or the combined view; afterwards the state is clean
    // unless the profile's file could not be read.
    void load();
    bool dirty() const;
    bool isCombined() const { return currentProfileID_ == combinedViewID; }
    std::string currentProfileDisplayName() const;
    // False after a load whose profile could not be read: the lists still hold another profile's bindings,
    // or an earlier reading of this one, which must never be saved over the unreadable file.
    bool contentMatchesCurrentProfile() const { return contentProfileID_ == currentProfileID_; }
    // Why the last load could not show the chosen profile, its file or the profile index unreadable, as a
    // sentence for the editor to show in place of the bindings; none after a load that worked.
    const std::optional<std::string>& loadFailure() const { return loadFailure_; }

    // --- Properties ---
    const std::vector<EditableBinding>& bindings() const { return bindings_; }
    void setBindings(std::vector<EditableBinding> bindings);
    // Replaces the binding with that id in its place, keeping the id; nothing when it is not in the list.
    void setBinding(const Uuid& id, EditableBinding binding);
    // Changes a copy of the binding with that id and puts it back; nothing when it is not in the list.
    void editBinding(const Uuid& id, const std::function<void(EditableBinding&)>& change);
    const BindingsChange& lastBindingsChange() const { return lastBindingsChange_; }
    const PalmSettings& palm() const { return palm_; }
    void setPalm(PalmSettings palm);
    const GestureSettings& gestures() const { return gestures_; }
    void setGestures(GestureSettings gestures);
    const GridSpec& grid() const { return grid_; }
    void setGrid(GridSpec grid);
    const std::optional<GridEditContext>& gridEditing() const { return gridEditing_; }
    void setGridEditing(std::optional<GridEditContext> request);
    const std::optional<HUDEditContext>& hudEditing() const { return hudEditing_; }
    void setHUDEditing(std::optional<HUDEditContext> request);
    const std::optional<SequenceEditContext>& sequenceEditing() const { return sequenceEditing_; }
    void setSequenceEditing(std::optional<SequenceEditContext> request);
    const std::optional<Uuid>& selection() const { return selection_; }
    // Selecting a binding records its current system-gesture warning as known, so only a later edit alerts.
    void setSelection(std::optional<Uuid> id);
    DeviceFilter filter() const { return filter_; }
    void setFilter(DeviceFilter filter);
    bool advanced() const { return advanced_; }
    // Also remembered in the preference "advancedMode"; where that cannot be kept, the mode stays as it was
    // and unstoredSetting says why, rather than let the person meet the old mode at the next start.
    void setAdvanced(bool on);
    bool advancedToggleAvailable() const { return advancedToggleAvailable_; }
    bool highlightTriggerPicker() const { return highlightTriggerPicker_; }
    void setHighlightTriggerPicker(bool on);
    bool highlightActionPicker() const { return highlightActionPicker_; }
    void setHighlightActionPicker(bool on);
    std::int64_t seqContentVersion() const { return seqContentVersion_; }
    void setSeqContentVersion(std::int64_t version);
    const std::optional<std::string>& systemGestureAlert() const { return systemGestureAlert_; }
    void setSystemGestureAlert(std::optional<std::string> text);
    const std::optional<MouseAdvice>& mouseAdvice() const { return mouseAdvice_; }
    void setMouseAdvice(std::optional<MouseAdvice> advice);
    // What the window tells when a save wrote nothing, and why; cleared once told.
    const std::optional<std::string>& saveFailure() const { return saveFailure_; }
    void setSaveFailure(std::optional<std::string> reason);
    // What the window tells when a setting changed here was not kept; cleared once told.
    const std::optional<UnstoredSetting>& unstoredSetting() const { return unstoredSetting_; }
    void setUnstoredSetting(std::optional<UnstoredSetting> unstored);
    const std::optional<Snapshot>& saved() const { return saved_; }
    const std::vector<ProfileBinding>& passthrough() const { return passthrough_; }
    const std::optional<std::string>& currentProfileID() const { return currentProfileID_; }
    void setCurrentProfileID(std::optional<std::string> id);
    const std::optional<std::string>& currentProfileName() const { return currentProfileName_; }
    const std::vector<ProfileInfo>& profileList() const { return profileList_; }
    bool managingProfiles() const { return managingProfiles_; }
    void setManagingProfiles(bool on);
    const std::optional<std::string>& pendingSwitchID() const { return pendingSwitchID_; }
    void setPendingSwitchID(std::optional<std::string> id);
    const std::optional<std::string>& pendingDeleteID() const { return pendingDeleteID_; }
    void setPendingDeleteID(std::optional<std::string> id);
    const std::optional<std::string>& highlightProfileID() const { return highlightProfileID_; }
    void setHighlightProfileID(std::optional<std::string> id);

    // The binding with that id, if it is in the list.
    const EditableBinding* binding(const Uuid& id) const;

    // --- Sentences and advice ---
    std::string sentence(const EditableBinding& binding) const;
    std::optional<std::string> mouseClickAdvice(const EditableBinding& binding) const;
    std::optional<std::string> mouseInlineWarning(const EditableBinding& binding) const;

    // --- Conflicts and system-gesture warnings ---
    void seedSystemWarning(const Uuid& id);
    // After the binding's trigger changed: alerts once for a new, non-empty warning of an enabled binding.
    void triggerEdited(const Uuid& id);
    // Whether an enabled binding of the list, the edited one included, has this trigger identity.
    bool identityInUse(std::string_view identity) const;
    // The duplicate-trigger message for a binding whose trigger another enabled binding already uses.
    std::optional<std::string> conflict(const EditableBinding& binding) const;
    // Names what already uses the trigger the binding would have with that option chosen.
    std::optional<std::string> optionConflict(const EditableBinding& binding, std::string_view fieldKey,
                                              const std::string& option) const;
    // The note when other enabled profiles, as saved, bind the same trigger.
    std::optional<CrossProfileNote> crossProfileNote(const EditableBinding& binding);

    // --- The bindings list ---
    TableModel tableModel();
    // The row of one binding as tableModel() shows it; none when the binding is gone or the filter hides it.
    std::optional<RowModel> row(const Uuid& id);
    std::map<DeviceFilter, std::size_t> filterCounts() const;

    // --- Saving ---
    enum class SaveOutcome {
        nothing,        // no profile to save
        saved,          // written, and the engine reloaded unless asked to leave it
        awaitingAdvice, // a mouse-button confirmation is published; confirming saves
        failed,         // refused or not written; logged
    };
    // Save & Reload: the combined view stores only the tuning; a new or changed risky mouse-button binding
    // asks first.
    SaveOutcome saveAndReload();
    // Save & Quit: saves as Save & Reload does, but leaves the running engine as it is, since the program
    // ends right after and stops it then. A save confirmed later, with the program still running, reloads.
    SaveOutcome saveBeforeQuitting();

    // --- Switching and the profile manager ---
    // Switches at once, or asks first (pendingSwitchID) while there are unsaved changes.
    void requestSwitch(const std::string& id);
    // Saves, then switches only once the save succeeded; a save that waits for a confirmation switches when
    // it is confirmed.
    void confirmSwitchSaving();
    void confirmSwitchDiscarding();
    void afterManagerMutation();
    // Why the profile keeps its old name: its profile.json cannot be read or written. A blank name asks for
    // nothing and is no failure.
    tl::expected<void, std::string> managerRename(const std::string& id, std::string_view newName);
    // Why the profile is still there.
    tl::expected<void, std::string> managerDelete(const std::string& id);

    // --- Editing bindings ---
    std::optional<std::size_t> index(const std::optional<Uuid>& id) const;
    std::optional<EditableBinding> bindingFor(const Uuid& id) const;
    void addBinding();
    void duplicate(const Uuid& id);
    void remove(const Uuid& id);
    void setTriggerKind(const std::string& kind, const Uuid& id);
    void setActionKind(const std::string& kind, const Uuid& id);
    void setEnabled(bool enabled, const Uuid& id);
    void openSequenceEditor(const Uuid& id, bool recordNew);
    void applySequenceFile(const std::string& file, const std::optional<InputDeviceRef>& device,
                           const Uuid& id);
    // Whether a binding other than this one, or any binding of the profile as last saved, refers to the
    // sequence file: rewriting it would change their rhythm too, and "Revert" would not bring the old back.
    bool sequenceFileShared(const Uuid& bindingID, const std::string& file) const;
    // What saving the key-sequence editor's file of that binding needs.
    SequenceSaveServices sequenceSaveServices(const Uuid& bindingID);
    void openHUDEditor(const Uuid& id);
    // Opens the grid editor with that zone highlighted, if any.
    void openGridEditor(std::optional<std::int64_t> focusZone);
    void applyHUD(HUDConfig hud, const Uuid& id);

    // How long a picker glows after a pulse.
    static constexpr double pickerGlowSeconds = 4.0;

private:
    enum class EngineAfterSave { reload, leave };
    SaveOutcome save(EngineAfterSave engine);
    SaveOutcome performSave(EngineAfterSave engine);
    std::filesystem::path profileFile() const;
    // Another program, or the user's text editor, wrote the profile file since this editor last read or
    // wrote it: saving now would replace that change without a word.
    bool profileFileChangedElsewhere() const;
    // Asks before the save writes over it; confirming saves over it.
    void askBeforeSavingOverElsewhere();
    // Stores both tuning records, or fails the save saying why.
    bool storeTuning();
    // Logs why nothing was saved and holds the reason for the window.
    SaveOutcome saveFailed(const std::string& reason);
    void normalizeScriptFiles();
    // Plans the new names of sequence files and links each under its new name; the old names go once the
    // profile is written (commitSequenceRenames) or the links are undone (abandonSequenceRenames).
    std::map<std::string, std::string> prepareSequenceRenames();
    void commitSequenceRenames(const std::map<std::string, std::string>& renames);
    void abandonSequenceRenames(const std::map<std::string, std::string>& renames);
    void noteMadeSequenceFile(const std::filesystem::path& file);
    // After the profile was written: removes each sequence file the editor made while it ran that lies in
    // this profile's folder and that neither the written profile nor the editor's list refers to.
    void removeUnusedMadeSequenceFiles(const Profile& written,
                                       const std::map<std::string, std::string>& renames);
    void switchTo(const std::string& id);
    void changeBinding(std::size_t index, const std::function<void(EditableBinding&)>& change);
    // A binding read again as the editor shows it, at the same place in the same profile, keeps its id: the
    // views then keep its row, its cards and where the person was in them, as a clean editor is read again
    // each time it is shown.
    void keepIdentities(std::vector<EditableBinding>& reread) const;
    // The whole list replaced: every row may differ.
    void replaceBindings(std::vector<EditableBinding> bindings);
    // Records which bindings changed for the next notification of Bindings.
    void bindingsTouched(std::optional<std::vector<Uuid>> only);
    // The ids of the enabled bindings whose trigger identity is one of these (empty ones match nothing).
    std::vector<Uuid> identityUsers(const std::string& a, const std::string& b) const;
    RowModel rowModel(const EditableBinding& binding, const std::optional<std::string>& conflictText);
    void pulseTriggerPicker();
    void pulseActionPicker();
    // Runs work later on the main queue unless the state is gone by then.
    void later(double seconds, std::function<void(EditorState&)> work);
    std::function<void()> whileAlive(std::function<void(EditorState&)> work);
    void log(const std::string& line) const;
    void loadCombined();
    // After a read that found the index unreadable: what the editor holds stays.
    void indexUnreadable(const std::string& why);
    // Takes the profiles listed; a listing the index could not give (another program holds it) leaves the
    // list as last read, so that no window shows the library empty. Whether it was read.
    bool takeProfileList(tl::expected<std::vector<ProfileInfo>, std::string> listing);
    // Tells observers at once, or once at the end of the outermost gathering.
    void notify(std::uint32_t changed);
    template <class T> void assign(T& field, T value, Prop prop) {
        field = std::move(value);
        notify(prop);
    }
    // While one lives, the state's notifications gather into one.
    class Gathering {
    public:
        explicit Gathering(EditorState& state)
            : state_(state) {
            ++state_.gathering_;
        }
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

    private:
        EditorState& state_;
    };

    std::string triggerIdentity(const EditableBinding& binding) const;
    // The identity of a binding of the list as it stands, worked out once per change of that binding.
    const std::string& listedIdentity(const EditableBinding& binding) const;
    std::string currentSystemWarning(const EditableBinding& binding) const;
    const EditableBinding* owner(std::string_view identity, const Uuid& excluding) const;
    std::string actionNameOr(const EditableBinding& binding, std::string_view fallback) const;
    std::optional<std::string> crossIdentity(const EditableBinding& binding);

    EditorServices services_;
    ChangeNotifier notifier_;
    int gathering_ = 0;
    std::uint32_t gathered_ = 0;
    BindingsChange lastBindingsChange_;
    std::optional<BindingsChange> pendingBindingsChange_;
    // Trigger identities of the listed bindings by id; an entry goes whenever its binding changes.
    mutable std::unordered_map<Uuid, std::string> identities_;

    std::vector<EditableBinding> bindings_;
    PalmSettings palm_;
    GestureSettings gestures_;
    GridSpec grid_ = GridSpec::default_();
    std::optional<GridEditContext> gridEditing_;
    std::optional<HUDEditContext> hudEditing_;
    std::optional<Uuid> selection_;
    DeviceFilter filter_ = DeviceFilter::all;
    bool advanced_ = false;
    bool highlightTriggerPicker_ = false;
    bool highlightActionPicker_ = false;
    std::optional<SequenceEditContext> sequenceEditing_;
    std::int64_t seqContentVersion_ = 0;
    std::optional<std::string> systemGestureAlert_;
    std::optional<MouseAdvice> mouseAdvice_;
    std::optional<std::string> saveFailure_;
    std::optional<UnstoredSetting> unstoredSetting_;
    bool advancedToggleAvailable_ = false;
    std::optional<Snapshot> saved_;
    std::vector<ProfileBinding> passthrough_;
    std::optional<std::string> currentProfileID_;
    std::optional<std::string> currentProfileName_;
    std::vector<ProfileInfo> profileList_;
    bool managingProfiles_ = false;
    std::optional<std::string> pendingSwitchID_;
    std::optional<std::string> pendingDeleteID_;
    std::optional<std::string> highlightProfileID_;
    std::map<Uuid, std::string> lastSystemWarning_;
    std::map<std::string, std::string> seqIdentityCache_;
    // Sequence files the key-sequence editor made in "sequences/" since the editor started, by full path;
    // only these are ever removed, never a file the user placed or chose.
    std::set<std::filesystem::path> madeSequenceFiles_;
    // The profile whose file, as it is now, the lists hold: none before the first successful load and after
    // a load that could not read the file.
    std::optional<std::string> contentProfileID_;
    // The shown profile's file as this editor last read or wrote it: none before that.
    std::optional<FileStamp> profileFileStamp_;
    std::optional<std::string> loadFailure_;
    // Counts loads, so that a confirmation asked about one loaded profile never acts on another.
    std::uint64_t loadGeneration_ = 0;
    // Scheduled steps and confirmations hold this weakly and do nothing once the state is gone.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace fw
