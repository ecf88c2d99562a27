/*
 * Turns each change mask from the editor state into Qt signals. The subscription made in the
 * constructor passes every mask to announce. announce emits one signal for each set bit, in table
 * order, then dirtyMayHaveChanged when any bit touching unsaved changes is set, and announced
 * last.
 */
#include "editor/views/EditorSignals.h"

namespace fw {

EditorSignals::EditorSignals(EditorState& state, QObject* parent)
    : QObject(parent)
    , state_(state) {
    // Stored in subscription_, which lives as long as this object.
    subscription_ = state.observe([this](std::uint32_t changed) { announce(changed); });
}

void EditorSignals::announce(std::uint32_t changed) {
    using S = EditorState;
    // Each state bit is paired with its signal; when a mask has several bits set, the signals go
    // out in this order.
    const std::pair<std::uint32_t, void (EditorSignals::*)()> table[] = {
        {S::Bindings, &EditorSignals::bindingsChanged},
        {S::Palm, &EditorSignals::palmChanged},
        {S::Gestures, &EditorSignals::gesturesChanged},
        {S::Grid, &EditorSignals::gridChanged},
        {S::GridEditing, &EditorSignals::gridEditingChanged},
        {S::HUDEditing, &EditorSignals::hudEditingChanged},
        {S::Selection, &EditorSignals::selectionChanged},
        {S::Filter, &EditorSignals::filterChanged},
        {S::Advanced, &EditorSignals::advancedChanged},
        {S::HighlightTriggerPicker, &EditorSignals::highlightTriggerPickerChanged},
        {S::HighlightActionPicker, &EditorSignals::highlightActionPickerChanged},
        {S::SequenceEditing, &EditorSignals::sequenceEditingChanged},
        {S::SeqContentVersion, &EditorSignals::seqContentVersionChanged},
        {S::SystemGestureAlert, &EditorSignals::systemGestureAlertChanged},
        {S::MouseAdviceProp, &EditorSignals::mouseAdviceChanged},
        {S::Saved, &EditorSignals::savedChanged},
        {S::CurrentProfileID, &EditorSignals::currentProfileIDChanged},
        {S::ProfileList, &EditorSignals::profileListChanged},
        {S::ManagingProfiles, &EditorSignals::managingProfilesChanged},
        {S::PendingSwitchID, &EditorSignals::pendingSwitchIDChanged},
        {S::PendingDeleteID, &EditorSignals::pendingDeleteIDChanged},
        {S::HighlightProfileID, &EditorSignals::highlightProfileIDChanged},
        {S::LoadFailure, &EditorSignals::loadFailureChanged},
        {S::SaveFailure, &EditorSignals::saveFailureChanged},
        {S::UnstoredSettingProp, &EditorSignals::unstoredSettingChanged},
    };
    for (const auto& [bit, signal] : table) {
        if ((changed & bit) != 0) {
            // Calls the signal through its member pointer on this object.
            emit(this->*signal)();
        }
    }
    // Example: a mask with only Grid set emits gridChanged, then dirtyMayHaveChanged, then
    // announced.
    if ((changed & (S::Bindings | S::Palm | S::Gestures | S::Grid | S::Saved)) != 0) {
        emit dirtyMayHaveChanged();
    }
    // Emitted after every mask, even one with no bits set.
    emit announced();
}

} // namespace fw
