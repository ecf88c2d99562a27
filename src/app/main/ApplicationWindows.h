#pragma once

#include "app/AboutPanel.h"
#include "app/AppDelegate.h"
#include "app/ProfileEditorLink.h"
#include "app/Relauncher.h"
#include "app/settings/SettingsWindowController.h"
#include "editor/model/EditorSchema.h"
#include "editor/model/LiveSchemaServices.h"
#include "editor/model/SequenceLabelCache.h"
#include "editor/views/EditorWarmUp.h"
#include "editor/views/EditorWindowController.h"
#include "editor/views/QtFileDialogs.h"
#include "editor/views/QtMenuPresenter.h"
#include "platform/linux/OwnWindowKeys.h"
#include "ui/OnboardingCoordinator.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace fw {

struct AppRuntime;

// The program's windows and the guided tour that walks through them: the profile editor's controller, made
// at once with the menus and file pickers it works with, and the editor's schema, the about panel and the
// settings window, each made on first showing and kept for the process. Publishes the tour as the shared one
// while it lives. Main thread.
class ApplicationWindows {
public:
    // What the windows drive. All of it outlives them.
    struct Services {
        AppRuntime& runtime;
        EventLog& log;
        Dialogs& dialogs;
        UpdateController& updates;
        WindowMenuBars& menuBars;
        LoginItem& loginItem;
        DesktopAccess& desktopAccess;
    };

    explicit ApplicationWindows(Services services);
    ~ApplicationWindows();
    ApplicationWindows(const ApplicationWindows&) = delete;
    ApplicationWindows& operator=(const ApplicationWindows&) = delete;

    ProfileEditorLink& editorLink() { return *editorLink_; }
    OnboardingCoordinator& tour() { return tour_; }
    // Ends the event loop, once unsaved edits in the editor are saved or discarded; they may keep the
    // program running instead.
    void quit();
    // What the delegate opens. The settings window and the editor's feedback reach the delegate, which is
    // made with these and must be there by the first showing.
    AppWindows appWindows(std::optional<AppDelegate>& delegate);
    // Pays what the editor's first opening would pay once for the process (its schema, fonts, style and
    // symbols) after the delay, a step per turn of the event loop, so that the first opening shows sooner.
    void warmUpEditor(std::chrono::milliseconds delay);

private:
    void showSettings(AppDelegate& delegate);
    void raiseThroughDesktop(const QWidget* window);
    const EditorSchema& schema();

    Services services_;
    SequenceLabelCache sequenceLabels_;
    LiveSchemaServices schemaServices_;
    std::optional<const EditorSchema> schema_; // made with the editor's first showing
    QtMenuPresenter menus_;
    // Before the windows, which show it and go before it.
    OnboardingCoordinator tour_;
    QtFileDialogs files_;
    OwnWindowKeys keyMap_;                           // the keys the editor records
    std::optional<AppDelegate>* delegate_ = nullptr; // set by appWindows, before the editor shows
    EditorWindowController editor_;
    std::unique_ptr<ProfileEditorLink> editorLink_;
    Relauncher relauncher_;
    std::unique_ptr<AboutPanel> about_; // made on first showing, in the desktop's look of that moment
    std::unique_ptr<SettingsWindowController> settings_;
    EditorWarmUp warmUp_; // last: its steps reach the members above
};

} // namespace fw
