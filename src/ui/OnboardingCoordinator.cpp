#include "ui/OnboardingCoordinator.h"

#include "log/EventLog.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace fw {

namespace {

using Target = OnboardingTarget;
using Window = OnboardingWindow;

OnboardingStep editorStep(const char* id, Target target, const char* text) {
    return {id, target, Window::editor, text, false};
}

std::vector<OnboardingStep> makeSteps() {
    return {
        {"accessibility", Target::accessibility, Window::settings,
         "Fernwright needs Accessibility to see your gestures and run actions. Click Grant… and follow "
         "its steps.",
         true},
        {"openEditor", Target::openEditor, Window::settings,
         "This is where you set up your gestures and shortcuts. Open the Profile Editor.", false},
        editorStep("bindingRow", Target::bindingRow,
                   "Each row here is a binding: a trigger paired with what it does. Let's break one down."),
        editorStep("bindingToggle", Target::bindingToggle,
                   "This checkbox turns a binding on or off without deleting it."),
        editorStep("bindingTrigger", Target::bindingTrigger,
                   "This side is the trigger: the gesture or key that sets the binding off."),
        editorStep("bindingAction", Target::bindingAction,
                   "And this side is the action it runs in response."),
        editorStep("selectBinding", Target::selectBinding,
                   "Click a binding to open it for editing below. Let's open this one."),
        editorStep("triggerCard", Target::triggerCard,
                   "Here's the trigger in full. Pick the gesture or key and fine-tune it."),
        editorStep("actionCard", Target::actionCard,
                   "And the action in full. Choose and fine-tune what should happen."),
        editorStep("nameNotes", Target::nameNotes,
                   "Give the binding a name and jot down notes so you remember what it's for."),
        editorStep("addBinding", Target::addBinding, "Add more bindings here whenever you want."),
        editorStep("saveRevert", Target::saveRevert,
                   "Save & Reload to apply your changes, or Revert to undo them."),
        editorStep("profiles", Target::profiles,
                   "You can keep multiple profiles, edit, export, and switch between them here. A default "
                   "profile has been added, but you can disable it completely."),
        editorStep("allSet", Target::helpReplay,
                   "You're all set! You can replay this tour anytime with the “?” button. Enjoy the app!"),
    };
}

// The side effect a step carries when the tour moves past it or replays it.
void runSideEffect(const std::string& id, const OnboardingCoordinator::Hooks& hooks) {
    if (id == "openEditor") {
        hooks.openEditor();
    } else if (id == "selectBinding") {
        hooks.selectFirstBinding();
    }
}

} // namespace

OnboardingCoordinator::OnboardingCoordinator(UserDefaults& defaults, EventLog& log, std::string envFacts)
    : defaults_(defaults)
    , log_(log)
    , envFacts_(std::move(envFacts)) {}

const std::vector<OnboardingStep>& OnboardingCoordinator::steps() {
    static const std::vector<OnboardingStep> table = makeSteps();
    return table;
}

int OnboardingCoordinator::index(const std::optional<std::string>& id) {
    if (!id) {
        return -1;
    }
    const auto& table = steps();
    const auto found = std::ranges::find(table, *id, &OnboardingStep::id);
    return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

void OnboardingCoordinator::markReached(const std::string& id) {
    if (index(defaults_.text(lastStepKey)) >= index(id)) {
        return;
    }
    defaults_.set(lastStepKey, id);
}

std::optional<OnboardingStep> OnboardingCoordinator::firstUnreachedStep() const {
    const auto next = static_cast<std::size_t>(index(defaults_.text(lastStepKey)) + 1);
    if (next >= steps().size()) {
        return std::nullopt;
    }
    return steps()[next];
}

void OnboardingCoordinator::start(const std::string& id) {
    const int position = index(id);
    if (position < 0) {
        return;
    }
    gateOnly_ = false;
    for (int i = 0; i < position; ++i) {
        runSideEffect(steps()[static_cast<std::size_t>(i)].id, hooks_);
    }
    show(steps()[static_cast<std::size_t>(position)]);
}

void OnboardingCoordinator::startOnLaunch() {
    if (const auto startAt = defaults_.text(startAtKey); startAt && !startAt->empty()) {
        start(*startAt);
        return;
    }
    const auto resume = firstUnreachedStep();
    if (!hooks_.accessibilityGranted()) {
        // A finished tour brings the settings window up for what is known to be missing, not for a guess.
        if (!resume && hooks_.accessibilityPending()) {
            return;
        }
        gateOnly_ = !resume.has_value();
        show(steps().front());
        return;
    }
    if (resume) {
        start(resume->id);
    }
}

void OnboardingCoordinator::show(const OnboardingStep& step) {
    if (step.gate && hooks_.accessibilityGranted()) {
        advance(step);
        return;
    }
    if (step.gate) {
        offersRelaunch_ = hooks_.relaunchHelps();
    }
    setCurrent(step);
    if (EventLog::axDiagnostics) {
        log_.append("[onboarding] " + step.id);
        if (step.gate) {
            log_.append("[ax] gate entered: " + trustFacts());
        }
    }
    if (step.window) {
        hooks_.focus(*step.window);
    }
}

void OnboardingCoordinator::advance(const OnboardingStep& from) {
    markReached(from.id);
    runSideEffect(from.id, hooks_);
    const int position = index(from.id);
    if (position < 0) {
        return; // a step of no row has no successor
    }
    if (static_cast<std::size_t>(position) + 1 == steps().size()) {
        finish();
        return;
    }
    show(steps()[static_cast<std::size_t>(position) + 1]);
}

void OnboardingCoordinator::back() {
    if (!current_ || current_->gate) {
        return;
    }
    for (int i = index(current_->id) - 1; i >= 0; --i) {
        if (const auto& step = steps()[static_cast<std::size_t>(i)]; !step.gate) {
            show(step);
            return;
        }
    }
}

void OnboardingCoordinator::finish() {
    markReached(finishedID);
    setCurrent(std::nullopt);
    if (EventLog::axDiagnostics) {
        log_.append("[onboarding] finished");
    }
    hooks_.didFinish();
}

void OnboardingCoordinator::userCompleted(OnboardingTarget target) {
    if (current_ && current_->target == target && !current_->gate) {
        advance(*current_);
    }
}

void OnboardingCoordinator::accessibilityPollTick() {
    if (advancingFromGate_ || !current_ || !current_->gate) {
        return;
    }
    const bool granted = hooks_.accessibilityGranted();
    ++axPollCount_;
    if (EventLog::axDiagnostics && (axPollCount_ % 10 == 1 || granted)) {
        log_.append("[ax] gate poll #" + std::to_string(axPollCount_) + ": " + trustFacts());
    }
    if (!granted && !waitedLongEnough()) {
        // The permission may have come while something else is still missing: a relaunch would not help.
        if (const bool helps = hooks_.relaunchHelps(); helps != offersRelaunch_) {
            offersRelaunch_ = helps;
            notifyObservers();
        }
        return;
    }
    advancingFromGate_ = true;
    if (gateOnly_) {
        finish();
    } else {
        advance(*current_);
    }
    advancingFromGate_ = false;
}

bool OnboardingCoordinator::waitedLongEnough() {
    if (!hooks_.accessibilityPending()) {
        return false;
    }
    ++pendingPollCount_;
    if (pendingPollCount_ < pendingPollLimit) {
        return false;
    }
    if (EventLog::axDiagnostics) {
        log_.append("[ax] gate let go: no answer after " + std::to_string(pendingPollCount_) + " polls");
    }
    return true;
}

bool OnboardingCoordinator::isLastStep() const {
    return current_ && current_->id == finishedID;
}

bool OnboardingCoordinator::canGoBack() const {
    if (!current_ || current_->gate) {
        return false;
    }
    const int position = index(current_->id);
    const auto& table = steps();
    return std::any_of(table.begin(), table.begin() + std::max(position, 0),
                       [](const OnboardingStep& step) { return !step.gate; });
}

std::shared_ptr<const void> OnboardingCoordinator::observe(std::function<void()> observer) {
    auto handle = std::make_shared<const std::function<void()>>(std::move(observer));
    observers_.push_back(handle);
    return handle;
}

void OnboardingCoordinator::setCurrent(std::optional<OnboardingStep> step) {
    current_ = std::move(step);
    notifyObservers();
}

void OnboardingCoordinator::notifyObservers() {
    std::erase_if(observers_, [](const auto& observer) { return observer.expired(); });
    // A copy: an observer may add or drop observers while it runs.
    const auto observers = observers_;
    for (const auto& weak : observers) {
        if (const auto observer = weak.lock()) {
            (*observer)();
        }
    }
}

std::string OnboardingCoordinator::trustFacts() {
    return std::string("trusted=") + (hooks_.accessibilityGranted() ? "true" : "false") + " " + envFacts_;
}

} // namespace fw
