#include "editor/views/EditorWindowController.h"

#include "editor/model/EditorState.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/EditorWindow.h"
#include "ui/ActivationPolicy.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

namespace fw {

// The state, the signals made of its changes and the window that shows them, let go in the reverse order.
struct EditorWindowController::Session {
    std::unique_ptr<EditorState> state;
    std::unique_ptr<EditorSignals> changes;
    std::unique_ptr<EditorWindow> window;

    ~Session() {
        window.reset();
        changes.reset();
        state.reset();
    }
};

EditorWindowController::EditorWindowController(Environment environment)
    : environment_(std::move(environment)) {}

EditorWindowController::~EditorWindowController() = default;

EditorState* EditorWindowController::state() const {
    return session_ ? session_->state.get() : nullptr;
}

EditorWindow* EditorWindowController::window() const {
    return session_ ? session_->window.get() : nullptr;
}

void EditorWindowController::show() {
    // Building the window, or reloading the one shown, can take seconds on a busy machine.
    const BusyCursor busy;
    if (session_) {
        rereadIfClean();
    } else {
        auto session = std::make_unique<Session>();
        EditorServices services = environment_.services();
        const EditorSchema& schema = services.schema;
        auto systemGestureConflict = services.systemGestureConflict;
        session->state = std::make_unique<EditorState>(std::move(services));
        session->changes = std::make_unique<EditorSignals>(*session->state);
        auto* view =
            new EditorView(*session->changes, environment_.menus, environment_.dialogs, environment_.files,
                           environment_.hooks, schema, std::move(systemGestureConflict));
        if (environment_.fieldServices) {
            view->setFieldServices(environment_.fieldServices());
        }
        session->window = std::make_unique<EditorWindow>(view, [this] { windowClosed(); });
        if (environment_.menuBarFor) {
            session->window->setMenuBar(environment_.menuBarFor(*session->window));
        }
        session_ = std::move(session);
    }
    ActivationPolicy::present(*session_->window);
}

void EditorWindowController::rereadIfClean() {
    if (session_ && !session_->state->dirty()) {
        session_->state->load();
    }
}

void EditorWindowController::selectFirstBinding() {
    // Selecting builds the binding's cards after the window is up.
    const BusyCursor busy;
    show();
    EditorState& state = *session_->state;
    state.setSelection(state.bindings().empty() ? std::nullopt : std::optional(state.bindings().front().id));
}

void EditorWindowController::windowClosed() {
    if (session_->state->dirty()) {
        return;
    }
    // The window is still closing: it goes once the event that closes it is over.
    closing_.push_back(std::move(session_));
    QMetaObject::invokeMethod(
        &releaser_, [this] { closing_.clear(); }, Qt::QueuedConnection);
}

bool EditorWindowController::settleBeforeQuit() {
    if (!session_ || !session_->state->dirty()) {
        return true;
    }
    EditorState& state = *session_->state;
    show();
    const ModalAnswer answer =
        environment_.dialogs.ask({.title = "Unsaved changes",
                                  .message = "“" + state.currentProfileDisplayName() +
                                             "” has unsaved changes. Save them before quitting?",
                                  .buttons = {"Save & Quit", "Discard Changes", "Cancel"},
                                  .about = session_->window.get()});
    switch (answer.index) {
    case 0: {
        // A save that first asks about a mouse button, or fails, keeps the program and the edits.
        const EditorState::SaveOutcome outcome = state.saveBeforeQuitting();
        return outcome == EditorState::SaveOutcome::saved || outcome == EditorState::SaveOutcome::nothing;
    }
    case 1:
        return true;
    default:
        return false;
    }
}

} // namespace fw
