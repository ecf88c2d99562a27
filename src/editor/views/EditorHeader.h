#pragma once

#include "editor/views/EditorTab.h"

#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QPushButton;

namespace fw {

class BandButton;
class ElidedNote;
class HoverTip;
class EditorSignals;
class EditorState;
class MenuPresenter;

// The dark band across the top of the editor: the program's name, the tab chips, the profile picker and
// manager, the combined-view note, help, feedback, the expert toggle, Revert and Save & Reload. It keeps
// nothing of its own; it shows the editor state and the root view's tab. Main thread.
class EditorHeader final : public QWidget {
public:
    // What the band asks of the window around it. An absent hook leaves its button out.
    struct Hooks {
        std::function<void(EditorTab)> showTab;
        // Brings the profile index in line with the folders on disk, before the manager opens.
        std::function<void()> reconcileProfiles;
        std::function<void()> replayTour{};
        std::function<void()> sendFeedback{};
        // Takes the focus into the tab's content, where the person works: the bindings list.
        std::function<void()> focusContent{};
    };

    EditorHeader(EditorSignals& changes, MenuPresenter& menus, Hooks hooks, QWidget* parent = nullptr);

    void setTab(EditorTab tab);

    static constexpr const char* profileTip =
        "Which profile you're editing. “Combined” shows what actually runs across all enabled profiles.";

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTabSwitch();
    QWidget* buildProfileGroup();
    QWidget* buildSaveGroup();
    void showProfileMenu();
    void refreshProfile();
    void refreshAdvanced();
    void refreshDirty();
    void fitToWidth();

    EditorSignals& changes_;
    EditorState& state_;
    MenuPresenter& menus_;
    Hooks hooks_;
    std::map<EditorTab, BandButton*> tabChips_;
    BandButton* profilePicker_ = nullptr;
    ElidedNote* combinedNote_ = nullptr;
    BandButton* feedback_ = nullptr;
    BandButton* advanced_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* save_ = nullptr;
    HoverTip* saveTip_ = nullptr; // its text follows the combined view
};

} // namespace fw
