#pragma once

#include <memory>

namespace fw {

class Dialogs;
class EngineControl;
class EventLog;
class Executor;
class ProfileEditorLink;
class ProfileStore;
class UserDefaults;

// Once the guided tour is over, asks one time whether the built-in profile "default" starts enabled, and
// keeps the answer in the library. A question closed without a button's answer changes nothing and is asked
// again after a later tour. The preference "defaultProfilePromptAnswered" remembers that it was
// answered; it is never cleared. Main thread.
class DefaultProfileQuestion {
public:
    static constexpr const char* answeredKey = "defaultProfilePromptAnswered";
    static constexpr const char* profileID = "default";

    struct Services {
        UserDefaults& defaults;
        ProfileStore& store;
        Executor& mainQueue;
        Dialogs& dialogs;
        EngineControl& engine;
        ProfileEditorLink& editor;
        EventLog& log;
    };

    explicit DefaultProfileQuestion(Services services)
        : services_(services) {}
    DefaultProfileQuestion(const DefaultProfileQuestion&) = delete;
    DefaultProfileQuestion& operator=(const DefaultProfileQuestion&) = delete;

    // Returns at once; asks on the next turn of the main queue, after the tour's last step has gone. Without
    // the profile nothing is asked and nothing stored, so a later tour may ask.
    void maybeAsk();

private:
    bool answered() const;
    void ask();

    Services services_;
    // Queued work holds this weakly and does nothing once the question is gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace fw
