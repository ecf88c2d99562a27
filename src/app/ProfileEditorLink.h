#pragma once

#include <string>

namespace fw {

// What the profile conversations of the application need of the profile editor: showing it, and, once its
// window has made its state, refreshing its profile list and opening its profile manager on one profile.
// Main thread.
class ProfileEditorLink {
public:
    virtual ~ProfileEditorLink() = default;
    // Brings the editor's window to the front, making it on first use.
    virtual void show() = 0;
    // Selects the first row of the bindings list, so that its trigger and action show (the guided tour).
    virtual void selectFirstBinding() = 0;
    // False until the editor has a state; the two below do nothing then.
    virtual bool hasState() const = 0;
    // Re-reads the library into the editor's profile list and reloads the engine.
    virtual void afterManagerMutation() = 0;
    // Highlights the profile in the profile manager, then shows the manager.
    virtual void manageProfiles(const std::string& highlightID) = 0;
};

} // namespace fw
