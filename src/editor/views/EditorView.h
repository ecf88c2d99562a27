#pragma once

#include "editor/views/BindingDetailPane.h"
#include "editor/views/EditorHeader.h"
#include "editor/views/EditorTab.h"
#include "editor/views/FieldControl.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QStackedWidget;

namespace fw {

class Dialogs;
class BindingsPane;
class EditorSignals;
class EditorSchema;
class EditorState;
class FileDialogs;
class MenuPresenter;
class OnboardingOverlay;
class SettingsPane;

// The root of the editor window: the header over the selected tab, the one place where the editor
// state's requests become sheets and alerts, and a slot over the whole window for the guided tour's
// overlay. Main thread.
class EditorView final : public QWidget {
public:
    static constexpr int minimumWidth = 920;
    static constexpr int minimumHeight = 800;

    // What the header needs besides the state; the tab is this view's.
    struct HeaderHooks {
        std::function<void()> reconcileProfiles;
        std::function<void()> replayTour{};
        std::function<void()> sendFeedback{};
    };

    // schema and systemGestureConflict: what the bindings pane's cards and warnings read.
    EditorView(EditorSignals& changes, MenuPresenter& menus, Dialogs& dialogs, FileDialogs& files,
               HeaderHooks hooks, const EditorSchema& schema,
               BindingDetailPane::SystemGestureCheck systemGestureConflict, QWidget* parent = nullptr);

    EditorTab tab() const { return tab_; }
    // What the binding cards' fields need of the desktop; without it the detail area stays empty.
    void setFieldServices(FieldServices services);
    void setTab(EditorTab tab);
    // The guided tour's layer over the whole window, under nothing; none when the process has no tour.
    // It lets every click through but the callout's.
    OnboardingOverlay* tourLayer() const { return tourLayer_; }

protected:
    // An open sheet hidden with the window comes back in front of it.
    void showEvent(QShowEvent* event) override;

private:
    struct SheetSlot {
        QPointer<QDialog> sheet;
        std::optional<std::string> shownFor; // which request the open sheet answers
    };

    void presentAlerts();
    void askSwitch();
    void askSystemGesture();
    void askMouseAdvice();
    // A save that wrote nothing says why; the edits stay in the editor.
    void tellSaveFailure();
    // A setting changed here that could not be kept stays as it was, and says why.
    void tellUnstoredSetting();
    // make builds the sheet for a new request, which answers the window's menu shortcuts as the window does.
    void syncSheet(SheetSlot& slot, std::optional<std::string> request, const std::function<QDialog*()>& make,
                   std::function<void()> clear);
    void syncSheets();
    // The tour moved on: its target comes into view, and a card just come to this window takes the focus.
    void followTour();
    // Hands the list's first row to the tour, which points at its parts.
    void showRowRects();
    // Puts the focus on the tour card's Next; false while no card with one shows.
    bool focusCard();
    // Into the tab's content, where the person works: on the bindings tab the list, on the settings tab the
    // setting the person was at last, or the first.
    void focusContent();
    // Follows where the person works on the settings tab. And when the focus left the tour's card because
    // the card went away (the tour was skipped, finished, or moved to another window), Qt handed it on to
    // the window's first control: it goes to the content instead, unless the tour's next card took it.
    void followFocus(QWidget* old, QWidget* now);

    EditorSignals& changes_;
    EditorState& state_;
    Dialogs& dialogs_;
    FileDialogs& files_;
    EditorTab tab_ = EditorTab::bindings;
    EditorHeader* header_;
    QStackedWidget* content_;
    BindingsPane* bindings_ = nullptr;
    SettingsPane* settings_ = nullptr;
    QPointer<QWidget> settingsFocus_; // the settings tab's control the person was at last
    OnboardingOverlay* tourLayer_ = nullptr;
    std::shared_ptr<const void> tourStep_; // the tour's steps, observed while there is a tour
    QPointer<QWidget> calloutFocus_;       // the control of the tour's card that holds the focus
    bool cardShown_ = false;               // whether the tour's card showed at its last step
    bool presenting_ = false;
    SheetSlot profileManager_;
    SheetSlot sequenceEditor_;
    SheetSlot gridEditor_;
    SheetSlot messageEditor_;
    // The desktop's services, kept for the sheets that record: without them those sheets cannot open.
    std::optional<FieldServices> fieldServices_;
};

} // namespace fw
