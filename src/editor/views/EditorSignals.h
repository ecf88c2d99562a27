#pragma once

#include "editor/model/EditorState.h"

#include <QObject>

namespace fw {

// The editor state's changes as Qt signals, one per property, so that each view connects to what it shows.
// The only place that reads change masks. One per editor window. Main thread.
class EditorSignals final : public QObject {
    Q_OBJECT

public:
    explicit EditorSignals(EditorState& state, QObject* parent = nullptr);

    EditorState& state() const { return state_; }

signals:
    void bindingsChanged();
    void palmChanged();
    void gesturesChanged();
    void gridChanged();
    void gridEditingChanged();
    void hudEditingChanged();
    void selectionChanged();
    void filterChanged();
    void advancedChanged();
    void highlightTriggerPickerChanged();
    void highlightActionPickerChanged();
    void sequenceEditingChanged();
    void seqContentVersionChanged();
    void systemGestureAlertChanged();
    void mouseAdviceChanged();
    void savedChanged();
    void currentProfileIDChanged();
    void profileListChanged();
    void managingProfilesChanged();
    void pendingSwitchIDChanged();
    void pendingDeleteIDChanged();
    void highlightProfileIDChanged();
    void loadFailureChanged();
    void saveFailureChanged();
    void unstoredSettingChanged();
    // Whether there are unsaved changes may have changed: the bindings, tuning, grid or saved copy did.
    void dirtyMayHaveChanged();
    // After the signals of one change of the state: a view that follows several of them redraws once here.
    void announced();

private:
    void announce(std::uint32_t changed);

    EditorState& state_;
    ChangeNotifier::Subscription subscription_;
};

} // namespace fw
