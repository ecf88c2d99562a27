#pragma once

#include "ui/OnboardingStep.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class EventLog;
class UserDefaults;

// The guided tour's logic: which step is on show, starting, resuming, moving on and back, skipping and
// finishing, and how far the user got, kept in the preference "onboardingLastStep" (it only grows;
// "allSet" means finished). The preference "onboardingStartAt", when set, starts the tour at that step on
// every launch. No windows: the overlays observe current() and the application installs the hooks that open
// and focus windows. Main thread.
class OnboardingCoordinator {
public:
    static constexpr const char* lastStepKey = "onboardingLastStep";
    static constexpr const char* startAtKey = "onboardingStartAt";
    static constexpr const char* finishedID = "allSet";

    // Polls of a gate that waits for an answer still to come, at most, before it lets the user on: the
    // settings window polls once a second, and a desktop that never answers must not keep the user there.
    static constexpr int pendingPollLimit = 10;

    // What the tour asks of the application. The defaults do nothing and see no permission.
    struct Hooks {
        std::function<bool()> accessibilityGranted = [] { return false; };
        // Whether accessibilityGranted waits for an answer still to come (the permission is there, but
        // something else the gate needs has not reported yet).
        std::function<bool()> accessibilityPending = [] { return false; };
        // Whether what the gate waits for comes with a relaunch (the permission itself is missing), rather
        // than with something switched on while the program runs.
        std::function<bool()> relaunchHelps = [] { return true; };
        std::function<void()> openEditor = [] {};
        std::function<void()> selectFirstBinding = [] {};
        std::function<void(OnboardingWindow)> focus = [](OnboardingWindow) {};
        // Once each time the tour finishes.
        std::function<void()> didFinish = [] {};
    };

    // envFacts: the installation's description that the permission lines carry.
    OnboardingCoordinator(UserDefaults& defaults, EventLog& log, std::string envFacts);
    OnboardingCoordinator(const OnboardingCoordinator&) = delete;
    OnboardingCoordinator& operator=(const OnboardingCoordinator&) = delete;

    // The process's tour, once the application has made it; the views reach it here.
    static OnboardingCoordinator* shared() { return shared_; }
    static void setShared(OnboardingCoordinator* coordinator) { shared_ = coordinator; }

    // The fourteen steps, in order; only the first is a gate.
    static const std::vector<OnboardingStep>& steps();
    // The step's row, -1 for none or an id of no row.
    static int index(const std::optional<std::string>& id);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Once at launch, after the hooks: resumes where the user left off, or shows the gate while the
    // permission is missing, even after the tour was finished (but not for an answer still pending then).
    void startOnLaunch();
    // Replays the opening of the editor and the selection of the first binding that lie before the step.
    void start(const std::string& id);
    void show(const OnboardingStep& step);
    void advance(const OnboardingStep& from);
    void back();
    void finish();
    // The user did what the step asks of the target (selected a row of the bindings list).
    void userCompleted(OnboardingTarget target);
    // On every refresh of the settings window: moves past the gate once the permission is there, or once a
    // pending answer has been waited for pendingPollLimit polls.
    void accessibilityPollTick();

    const std::optional<OnboardingStep>& current() const { return current_; }
    bool isLastStep() const;
    bool canGoBack() const;
    bool gateOnly() const { return gateOnly_; }
    // The gate offers to relaunch the program: read when it shows and again at every poll.
    bool gateOffersRelaunch() const { return offersRelaunch_; }
    int axPollCount() const { return axPollCount_; }

    void markReached(const std::string& id);
    std::optional<OnboardingStep> firstUnreachedStep() const;

    // Calls the observer after every change of current() or of gateOffersRelaunch() while the returned
    // handle lives.
    [[nodiscard]] std::shared_ptr<const void> observe(std::function<void()> observer);

private:
    void setCurrent(std::optional<OnboardingStep> step);
    void notifyObservers();
    std::string trustFacts();
    bool waitedLongEnough();

    static inline OnboardingCoordinator* shared_ = nullptr;

    UserDefaults& defaults_;
    EventLog& log_;
    std::string envFacts_;
    Hooks hooks_;
    std::optional<OnboardingStep> current_;
    bool gateOnly_ = false;
    bool offersRelaunch_ = true;
    int axPollCount_ = 0;      // polls made while a gate showed, over the life of the process
    int pendingPollCount_ = 0; // those of them that found the answer pending
    // Moving past the gate calls hooks that may refresh the settings window, which polls again.
    bool advancingFromGate_ = false;
    std::vector<std::weak_ptr<const std::function<void()>>> observers_;
};

} // namespace fw
