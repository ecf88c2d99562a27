#pragma once

#include "editor/model/EditorServices.h"
#include "editor/views/EditorView.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QMenuBar;

namespace fw {

class Dialogs;
class EditorSignals;
class EditorState;
class EditorWindow;
class FileDialogs;
class MenuPresenter;

// Owns the profile editor's one window and the one editor state it edits. Closing the window with unsaved
// edits keeps both, so showing it again brings the edits back; a clean close lets both go and the next
// showing loads afresh. Main thread.
class EditorWindowController {
public:
    struct Environment {
        // Builds the services of each new editor state.
        std::function<EditorServices()> services;
        MenuPresenter& menus;
        Dialogs& dialogs;
        FileDialogs& files;
        // The program's menu bar for a window; none: the window has no menu bar.
        std::function<QMenuBar*(QWidget&)> menuBarFor;
        EditorView::HeaderHooks hooks;
        // What the binding cards' fields need of the desktop; none: the cards are not shown.
        std::function<FieldServices()> fieldServices{};
    };

    explicit EditorWindowController(Environment environment);
    ~EditorWindowController();
    EditorWindowController(const EditorWindowController&) = delete;
    EditorWindowController& operator=(const EditorWindowController&) = delete;

    // Shows the editor in front: a clean one reloads from disk first; unsaved edits are left alone.
    void show();
    // The profile files were taken in again: a clean editor, shown or not, shows them as they are now.
    // Unsaved edits stay; saving them over a file changed meanwhile asks first.
    void rereadIfClean();
    // Shows the editor with its first binding selected, or nothing when there is none.
    void selectFirstBinding();
    // Present exactly while the window is, shown or closed with unsaved edits.
    EditorState* state() const;
    EditorWindow* window() const;
    // Before the program ends: with unsaved edits, asks whether to save them, discard them or not quit.
    // True when the program may end now.
    bool settleBeforeQuit();

private:
    struct Session;
    void windowClosed();

    Environment environment_;
    std::unique_ptr<Session> session_;
    // Sessions whose window is still closing, released on a later turn of the event loop. They stay the
    // controller's meanwhile: Qt destroys a task still queued at the end under a lock that a window's own
    // teardown takes again, so no queued task may own one.
    std::vector<std::unique_ptr<Session>> closing_;
    // The context of that release: it goes before the sessions, taking the queued release with it.
    QObject releaser_;
};

} // namespace fw
