#pragma once

#include "editor/views/BindingDetailPane.h"
#include "editor/views/EditorHeader.h"
#include "editor/views/EditorTab.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

class QDialog;
class QStackedWidget;

namespace fw {

class Dialogs;
class EditorSignals;
class EditorSchema;
class EditorState;
class FileDialogs;
class MenuPresenter;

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
    void setTab(EditorTab tab);
    // The empty layer over the whole window, under nothing, that the guided tour draws into. It lets
    // clicks through unless the tour says otherwise.
    QWidget& tourLayer() const { return *tourLayer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SheetSlot {
        QPointer<QDialog> sheet;
        std::optional<std::string> shownFor; // which request the open sheet answers
    };

    void presentAlerts();
    void askSwitch();
    void askSystemGesture();
    void askMouseAdvice();
    // make: builds the sheet for the request.
    void syncSheet(SheetSlot& slot, std::optional<std::string> request, const std::function<QDialog*()>& make,
                   std::function<void()> clear);
    void syncSheets();

    EditorSignals& changes_;
    EditorState& state_;
    Dialogs& dialogs_;
    FileDialogs& files_;
    EditorTab tab_ = EditorTab::bindings;
    EditorHeader* header_;
    QStackedWidget* content_;
    QWidget* tourLayer_;
    bool presenting_ = false;
    SheetSlot profileManager_;
    SheetSlot sequenceEditor_;
    SheetSlot gridEditor_;
    SheetSlot messageEditor_;
};

} // namespace fw
