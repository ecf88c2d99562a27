#include "editor/views/EditorView.h"

#include "base/TimerLoop.h"
#include "editor/model/EditorState.h"
#include "editor/sheets/GridEditorSheet.h"
#include "editor/sheets/HUDEditorSheet.h"
#include "editor/sheets/ProfileManagerSheet.h"
#include "editor/sheets/SequenceEditorSheet.h"
#include "editor/views/BindingsPane.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/LocalKeySwallower.h"
#include "editor/views/SettingsPane.h"
#include "profiles/ProfileStore.h"
#include "ui/ActivationPolicy.h"
#include "ui/Dialogs.h"
#include "ui/MenuBarScreen.h"
#include "ui/MenuBarShortcuts.h"
#include "ui/OnboardingCallout.h"
#include "ui/OnboardingCoordinator.h"
#include "ui/OnboardingOverlay.h"
#include "ui/Theme.h"
#include "ui/UnstoredSetting.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fw {

namespace {

OnboardingTarget tourTargetOf(TableTourTarget part) {
    switch (part) {
    case TableTourTarget::bindingRow:
        return OnboardingTarget::bindingRow;
    case TableTourTarget::selectBinding:
        return OnboardingTarget::selectBinding;
    case TableTourTarget::bindingToggle:
        return OnboardingTarget::bindingToggle;
    case TableTourTarget::bindingTrigger:
        return OnboardingTarget::bindingTrigger;
    case TableTourTarget::bindingAction:
        return OnboardingTarget::bindingAction;
    }
    return OnboardingTarget::bindingRow;
}

// Whether the tour's step points into the list's first row.
bool pointsIntoTheFirstRow(const OnboardingCoordinator& tour) {
    const std::optional<OnboardingStep>& step = tour.current();
    if (!step || step->window != OnboardingWindow::editor || !step->target) {
        return false;
    }
    switch (*step->target) {
    case OnboardingTarget::bindingRow:
    case OnboardingTarget::selectBinding:
    case OnboardingTarget::bindingToggle:
    case OnboardingTarget::bindingTrigger:
    case OnboardingTarget::bindingAction:
        return true;
    default:
        return false;
    }
}

} // namespace

EditorView::EditorView(EditorSignals& changes, MenuPresenter& menus, Dialogs& dialogs, FileDialogs& files,
                       HeaderHooks hooks, const EditorSchema& schema,
                       BindingDetailPane::SystemGestureCheck systemGestureConflict, QWidget* parent)
    : QWidget(parent)
    , changes_(changes)
    , state_(changes.state())
    , dialogs_(dialogs)
    , files_(files) {
    setObjectName(QStringLiteral("editorView"));
    // Light whatever the desktop's look; only the header is dark.
    setPalette(Theme::palette(Look::light));
    setAutoFillBackground(true);
    setMinimumSize(minimumWidth, minimumHeight);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    header_ = new EditorHeader(changes, menus,
                               {.showTab = [this](EditorTab tab) { setTab(tab); },
                                .reconcileProfiles = std::move(hooks.reconcileProfiles),
                                .replayTour = std::move(hooks.replayTour),
                                .sendFeedback = std::move(hooks.sendFeedback),
                                .focusContent = [this] { focusContent(); }},
                               this);
    stack->addWidget(header_);
    content_ = new QStackedWidget(this);
    auto* bindings =
        new BindingsPane(changes, schema, std::move(systemGestureConflict), menus,
                         {.bindingSelected =
                              [] {
                                  if (OnboardingCoordinator* tour = OnboardingCoordinator::shared()) {
                                      tour->userCompleted(OnboardingTarget::selectBinding);
                                  }
                              },
                          .rowRectsChanged = [this] { showRowRects(); }},
                         content_);
    bindings_ = bindings;
    bindings->setObjectName(QStringLiteral("bindingsPane"));
    content_->addWidget(bindings);
    settings_ = new SettingsPane(changes, menus, content_);
    settings_->setObjectName(QStringLiteral("settingsPane"));
    content_->addWidget(settings_);
    stack->addWidget(content_, 1);

    if (OnboardingCoordinator* tour = OnboardingCoordinator::shared()) {
        tourLayer_ = new OnboardingOverlay(*tour, OnboardingWindow::editor, *this);
        tourStep_ = tour->observe([this] { followTour(); });
        cardShown_ = tourLayer_->callout() != nullptr;
        showRowRects();
    }
    connect(qApp, &QApplication::focusChanged, this, &EditorView::followFocus);

    // Queued: an alert waits for its answer, which must not happen inside the state's own notification,
    // and the answer changes the state again.
    for (const auto signal : {&EditorSignals::pendingSwitchIDChanged,
                              &EditorSignals::systemGestureAlertChanged, &EditorSignals::mouseAdviceChanged,
                              &EditorSignals::saveFailureChanged, &EditorSignals::unstoredSettingChanged}) {
        connect(&changes_, signal, this, &EditorView::presentAlerts, Qt::QueuedConnection);
    }
    for (const auto signal : {&EditorSignals::managingProfilesChanged, &EditorSignals::sequenceEditingChanged,
                              &EditorSignals::gridEditingChanged, &EditorSignals::hudEditingChanged}) {
        connect(&changes_, signal, this, &EditorView::syncSheets);
    }
}

void EditorView::setFieldServices(FieldServices services) {
    fieldServices_.emplace(services);
    bindings_->detail().setFieldServices(std::move(services));
}

void EditorView::setTab(EditorTab tab) {
    tab_ = tab;
    content_->setCurrentIndex(tab == EditorTab::bindings ? 0 : 1);
    header_->setTab(tab);
}

void EditorView::followTour() {
    const OnboardingCoordinator* tour = OnboardingCoordinator::shared();
    const std::optional<OnboardingStep> step = tour != nullptr ? tour->current() : std::nullopt;
    // A step shows its target, the list's first row or a card, wherever the list or the cards were
    // scrolled to; what the person scrolled stays put for a step that points elsewhere, and while a step
    // shows. The pane then reports the row's new place, which comes back to showRowRects().
    if (step && step->window == OnboardingWindow::editor && step->target) {
        if (pointsIntoTheFirstRow(*tour)) {
            bindings_->revealFirstRow();
        } else {
            bindings_->detail().showTourTarget(*step->target);
        }
    }
    showRowRects();
    // The card is where a person going by the keys goes first: it takes the focus as it comes to this
    // window, while the focus stays on the card from one step to the next, or wherever the person took it.
    const bool cardShows = tourLayer_->callout() != nullptr;
    if (cardShows && !cardShown_) {
        focusCard();
    }
    cardShown_ = cardShows;
}

bool EditorView::focusCard() {
    const OnboardingCallout* card = tourLayer_ != nullptr ? tourLayer_->callout() : nullptr;
    auto* next = card != nullptr ? card->findChild<QWidget*>(QStringLiteral("onboardingNext")) : nullptr;
    if (next == nullptr) {
        return false;
    }
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void EditorView::showRowRects() {
    if (tourLayer_ == nullptr) {
        return;
    }
    OnboardingSubRects rows;
    for (const auto& [part, rect] : bindings_->rowRects()) {
        rows.insert_or_assign(tourTargetOf(part),
                              OnboardingSubRect{OnboardingTarget::bindingsList, QRectF(rect)});
    }
    tourLayer_->setSubRects(std::move(rows));
}

void EditorView::focusContent() {
    if (tab_ == EditorTab::bindings) {
        if (bindings_->table().isVisible()) {
            bindings_->table().setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Back to the setting the person was at, or else to the first one.
    QWidget* setting = settingsFocus_;
    if (setting == nullptr || !setting->isVisibleTo(settings_) || !setting->isEnabled()) {
        setting = settings_->firstControl();
    }
    if (setting != nullptr) {
        setting->setFocus(Qt::OtherFocusReason);
    }
}

void EditorView::followFocus(QWidget* old, QWidget* now) {
    if (now != nullptr && settings_->isAncestorOf(now)) {
        settingsFocus_ = now;
    }
    if (tourLayer_ == nullptr) {
        return;
    }
    const bool cardWent = old != nullptr && old == calloutFocus_ && !old->isVisible();
    const QWidget* callout = tourLayer_->callout();
    calloutFocus_ = now != nullptr && callout != nullptr && callout->isAncestorOf(now) ? now : nullptr;
    if (!cardWent) {
        return;
    }
    // Later, once the tour has shown its next card, which may take the focus back in this window. The
    // window keeps its focus while another window is active, so that is where it comes back to.
    QMetaObject::invokeMethod(
        this,
        [this, handedTo = QPointer<QWidget>(now)] {
            if (window()->focusWidget() == handedTo) {
                focusContent();
            }
        },
        Qt::QueuedConnection);
}

void EditorView::presentAlerts() {
    // One alert at a time; a request raised while one is up is shown after it.
    if (presenting_) {
        return;
    }
    presenting_ = true;
    while (state_.pendingSwitchID() || state_.systemGestureAlert() || state_.mouseAdvice() ||
           state_.saveFailure() || state_.unstoredSetting()) {
        if (state_.saveFailure()) {
            tellSaveFailure();
        } else if (state_.unstoredSetting()) {
            tellUnstoredSetting();
        } else if (state_.pendingSwitchID()) {
            askSwitch();
        } else if (state_.systemGestureAlert()) {
            askSystemGesture();
        } else {
            askMouseAdvice();
        }
    }
    presenting_ = false;
}

void EditorView::askSwitch() {
    const ModalAnswer answer = dialogs_.ask({.title = "Unsaved changes",
                                             .message = "“" + state_.currentProfileDisplayName() +
                                                        "” has unsaved changes. Save them before switching?",
                                             .buttons = {"Save & Switch", "Discard Changes", "Cancel"},
                                             .about = window()});
    switch (answer.index) {
    case 0:
        state_.confirmSwitchSaving();
        break;
    case 1:
        state_.confirmSwitchDiscarding();
        break;
    default: // Cancel, or the window went away: the profile and its edits stay
        state_.setPendingSwitchID(std::nullopt);
        break;
    }
}

void EditorView::askSystemGesture() {
    ModalQuestion notice = ModalQuestion::notice(
        "Also a system gesture", *state_.systemGestureAlert() +
                                     "\n\nBoth will react to the same touch. If that's not what you want, "
                                     "change this trigger or turn the system gesture off.");
    notice.about = window();
    dialogs_.ask(notice);
    state_.setSystemGestureAlert(std::nullopt);
}

void EditorView::tellSaveFailure() {
    ModalQuestion notice = ModalQuestion::notice("Could not save", *state_.saveFailure());
    notice.about = window();
    dialogs_.ask(notice);
    state_.setSaveFailure(std::nullopt);
}

void EditorView::tellUnstoredSetting() {
    ModalQuestion notice =
        unstoredSettingNotice(state_.unstoredSetting()->change, state_.unstoredSetting()->reason);
    notice.about = window();
    dialogs_.ask(notice);
    state_.setUnstoredSetting(std::nullopt);
}

void EditorView::askMouseAdvice() {
    const EditorState::MouseAdvice asked = *state_.mouseAdvice();
    const ModalAnswer answer = dialogs_.ask({.title = "Are you sure?",
                                             .message = asked.message,
                                             .buttons = {asked.confirmLabel, "Cancel"},
                                             .about = window()});
    // The advice of the moment of the answer is the one confirmed.
    std::optional<EditorState::MouseAdvice> current = state_.mouseAdvice();
    state_.setMouseAdvice(std::nullopt);
    if (answer.index == 0 && current && current->onConfirm) {
        current->onConfirm();
    }
}

void EditorView::syncSheet(SheetSlot& slot, std::optional<std::string> request,
                           const std::function<QDialog*()>& make, std::function<void()> clear) {
    if (request == slot.shownFor) {
        return;
    }
    slot.shownFor = request;
    if (slot.sheet) {
        // Closing it reports finished, which must not clear the request that replaces it.
        QDialog* old = slot.sheet;
        slot.sheet = nullptr;
        old->disconnect(this);
        old->close();
    }
    if (!request) {
        return;
    }
    QDialog* sheet = make();
    if (!sheet) {
        clear(); // the editor cannot make this sheet yet: the request is dropped rather than left hanging
        return;
    }
    slot.sheet = sheet;
    shareMenuBarShortcuts(*window(), *sheet);
    connect(sheet, &QDialog::finished, this, [this, &slot, clear = std::move(clear)] {
        slot.sheet = nullptr;
        slot.shownFor = std::nullopt;
        clear();
    });
    openCentredOver(*sheet, *window());
}

// Keeping the program running without its windows hides them all, an open sheet with its window. The
// sheet still answers its request, so asking for it again would show nothing: it comes back with the
// window instead, as a sheet goes with the window it belongs to. Once the window is up, so that the sheet
// stands in front of it.
void EditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window opening puts the focus where the work starts, the tour's card while it shows, rather than
    // on the first control of the band.
    if (window()->focusWidget() == nullptr && !focusCard()) {
        focusContent();
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (const SheetSlot* slot :
                 {&profileManager_, &sequenceEditor_, &gridEditor_, &messageEditor_}) {
                if (slot->sheet && !slot->sheet->isVisible() && isVisible()) {
                    ActivationPolicy::present(*slot->sheet);
                }
            }
        },
        Qt::QueuedConnection);
}

void EditorView::syncSheets() {
    const auto idOf = [](const auto& context) {
        return context ? std::optional(context->id.toString()) : std::nullopt;
    };
    syncSheet(
        profileManager_, state_.managingProfiles() ? std::optional<std::string>("on") : std::nullopt,
        [this]() -> QDialog* { return new ProfileManagerSheet(changes_, dialogs_, files_, *window()); },
        [this] { state_.setManagingProfiles(false); });
    syncSheet(
        sequenceEditor_, idOf(state_.sequenceEditing()),
        [this]() -> QDialog* {
            if (!fieldServices_) {
                return nullptr;
            }
            const FieldServices& desktop = *fieldServices_;
            return new SequenceEditorSheet(state_, *state_.sequenceEditing(),
                                           {.tap = desktop.inputTap,
                                            .mainQueue = desktop.timers,
                                            .clock = desktop.clock,
                                            .devices = desktop.devices,
                                            .swallowLocalKeys = &LocalKeySwallower::swallow},
                                           files_, *window());
        },
        [this] { state_.setSequenceEditing(std::nullopt); });
    syncSheet(
        gridEditor_, idOf(state_.gridEditing()),
        [this]() -> QDialog* {
            return new GridEditorSheet(state_, state_.gridEditing()->focusZone,
                                       GridTemplateStore::inConfigFolder(state_.store().baseDir()), dialogs_,
                                       *window());
        },
        [this] { state_.setGridEditing(std::nullopt); });
    syncSheet(
        messageEditor_, idOf(state_.hudEditing()),
        [this]() -> QDialog* { return new HUDEditorSheet(state_, *state_.hudEditing(), *window()); },
        [this] { state_.setHUDEditing(std::nullopt); });
}

} // namespace fw
