/*
 * Asks once whether the bundled default profile should start enabled, and remembers that it was
 * asked under answeredKey. maybeAsk returns at once when the question was answered or the store
 * has no profile profileID; otherwise it posts ask to the main queue, where the object's life and
 * the open question are checked again. ask stores the choice in the profile store, refreshes the
 * editor or the engine, and only then marks the question answered.
 */
#include "app/DefaultProfileQuestion.h"

#include "app/EngineControl.h"
#include "app/ProfileEditorLink.h"
#include "base/Executor.h"
#include "log/EventLog.h"
#include "platform/UserDefaults.h"
#include "profiles/ProfileStore.h"
#include "ui/Dialogs.h"

namespace fw {

void DefaultProfileQuestion::maybeAsk() {
    if (answered() || !services_.store.info(profileID)) {
        return;
    }
    services_.mainQueue.post([this, alive = std::weak_ptr(alive_)] {
        // Checked again because the answer can change between post and run: two maybeAsk calls
        // post twice, and the second run finds the first one's answer and asks nothing.
        if (alive.lock() && !answered()) {
            ask();
        }
    });
}

bool DefaultProfileQuestion::answered() const {
    return services_.defaults.boolean(answeredKey).value_or(false);
}

void DefaultProfileQuestion::ask() {
    const ModalAnswer answer = services_.dialogs.ask({
        .title = "Enable the default profile?",
        .message =
            "Fernwright comes with a default profile, but you may prefer to start fresh and set up all "
            "of your own keys and gestures yourself. Would you like to enable the default profile?\n\n"
            "Either way it won't be deleted, and it'll always be there for you. We just want to know "
            "whether to start it enabled or disabled.",
        .buttons = {"Enable Default Profile", "Disable Default Profile"},
    });
    // The window closed or the program quitting under the question is no answer: the profile stays as it
    // is, and the question stays open for the next tour's end.
    if (answer.index != 0 && answer.index != 1) {
        services_.log.append("[onboarding] default profile prompt closed without an answer");
        return;
    }
    const bool enable = answer.index == 0;
    // A failed store is only logged; the refresh below still runs and the question still counts as
    // answered.
    if (const auto stored = services_.store.setEnabled(enable, profileID); !stored) {
        services_.log.append("[onboarding] the default profile cannot be " +
                             std::string(enable ? "enabled" : "disabled") + ": " + stored.error());
    }
    // When the editor holds state it is told of the change; only without it is the engine reloaded
    // directly.
    if (services_.editor.hasState()) {
        services_.editor.afterManagerMutation();
    } else {
        services_.engine.reload();
    }
    // Set last, after the choice was applied; an unanswered close returned earlier, so the
    // question stays open.
    services_.defaults.set(answeredKey, true);
    services_.log.append(std::string("[onboarding] default profile prompt answered: enable=") +
                         (enable ? "true" : "false"));
}

} // namespace fw
