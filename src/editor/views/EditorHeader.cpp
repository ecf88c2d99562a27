/*
 * Builds the editor's top band from left to right: icon and titles, tab switch, profile group,
 * flexible space, optional help, feedback and advanced chips, and then Revert and Save.
 * EditorSignals keeps the band in step with the editor state. The profile label, the combined-view
 * note and the save tip follow the current profile, while Revert and Save follow whether there are
 * unsaved edits. The tab chips follow setTab, which the surrounding window calls. fitToWidth runs
 * after each profile refresh and each resize and takes the feedback button's words away when the
 * band is too narrow. paintEvent fills the band and draws the tab switch's capsule behind the
 * child widgets.
 */
#include "editor/views/EditorHeader.h"

#include "editor/model/EditorState.h"
#include "editor/views/BandButton.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/ElidedNote.h"
#include "editor/views/MenuPresenter.h"
#include "editor/views/Tint.h"
#include "ui/ApplicationIcon.h"
#include "ui/HoverTip.h"
#include "ui/OnboardingAnchors.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace fw {

namespace {

constexpr const char* combinedNoteText =
    "Read-only combined view of all enabled profiles — the triggers and actions that actually run.";
// refreshProfile swaps the save button's tip between these two, according to whether the combined
// view is current.
constexpr const char* saveTip = "Save the profile and apply it immediately.";
constexpr const char* combinedSaveTip =
    "The combined view is read-only; only the global settings can change here.";

// A dark chip of the band: ink2 filled, its content in mint.
BandButton::Look chipLook(double contentOpacity, const QFont& font, const QFont& symbolFont) {
    return {.fill = Theme::ink2(),
            .content = atOpacity(Theme::mint(), contentOpacity),
            .font = font,
            .symbolFont = symbolFont};
}

// An empty tip attaches no hover tip; the button keeps whatever object name and look are passed.
BandButton* bandButton(QWidget* parent, const char* name, std::optional<Symbol> leading, const QString& text,
                       std::optional<Symbol> trailing, const BandButton::Look& look, const QString& tip) {
    auto* button = new BandButton(leading, text, trailing, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setLook(look);
    if (!tip.isEmpty()) {
        HoverTip::attach(*button, tip);
    }
    // A symbol alone says nothing to a screen reader: the tip names the button.
    if (text.isEmpty()) {
        button->setAccessibleName(tip);
    }
    return button;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so the label's text is never interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColour(*label, colour);
    return label;
}

// The layout has no parent here; the caller installs it on its widget.
QHBoxLayout* row(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

EditorHeader::EditorHeader(EditorSignals& changes, MenuPresenter& menus, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , changes_(changes)
    , state_(changes.state())
    , menus_(menus)
    , hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("editorHeader"));
    // The band uses the dark palette while the rest of the editor is light.
    setPalette(Theme::palette(Look::dark));
    auto* band = new QHBoxLayout(this);
    band->setContentsMargins(20, 24, 16, 10);
    band->setSpacing(12);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setPixmap(ApplicationIcon::icon().pixmap(46, 46));
    icon->setFixedSize(46, 46);
    band->addWidget(icon);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(textLabel(QStringLiteral("Fernwright"), Theme::fontTitle(), Theme::mint(), this));
    titles->addWidget(textLabel(QStringLiteral("Profile Editor"), Theme::fontCaption(),
                                atOpacity(Theme::mint(), 0.55), this));
    band->addLayout(titles);
    band->addWidget(buildTabSwitch());
    // The profile group keeps to its controls, so that the tour's ring around it hugs them; the band's
    // flexible space follows it.
    band->addWidget(buildProfileGroup());
    band->addStretch(1);

    // Only replayTour and sendFeedback are checked; showTab and reconcileProfiles are called
    // unconditionally when their controls are clicked.
    if (hooks_.replayTour) {
        auto* help = bandButton(this, "helpButton", Symbol::questionMark, {}, std::nullopt,
                                chipLook(0.85, Theme::fontBody(), Theme::fontBody()),
                                QStringLiteral("Replay the guided tour."));
        OnboardingAnchors::mark(*help, OnboardingTarget::helpReplay);
        connect(help, &QAbstractButton::clicked, this, [this] { hooks_.replayTour(); });
        band->addWidget(help);
    }
    if (hooks_.sendFeedback) {
        BandButton::Look look = chipLook(0.75, Theme::fontBody(), Theme::fontCaption());
        // The feedback chip alone adds a faint mint outline and a caption-size envelope.
        look.stroke = atOpacity(Theme::mint(), 0.3);
        feedback_ =
            bandButton(this, "feedbackButton", Symbol::envelope, QStringLiteral("Give feedback"),
                       std::nullopt, look, QStringLiteral("Send feedback or report a problem by email."));
        // feedback_ stays null when its hook is absent, and fitToWidth checks for that first.
        feedback_->setSqueeze(BandButton::Squeeze::drop);
        connect(feedback_, &QAbstractButton::clicked, this, [this] { hooks_.sendFeedback(); });
        band->addWidget(feedback_);
    }
    // advanced_ stays null unless the state offers the toggle; refreshAdvanced is connected and
    // called only inside this branch, so it never runs on a null button.
    if (state_.advancedToggleAvailable()) {
        advanced_ = bandButton(this, "advancedToggle", Symbol::wrench, QStringLiteral("Advanced"),
                               std::nullopt, {}, QStringLiteral("Show expert tuning options."));
        connect(advanced_, &QAbstractButton::clicked, this,
                [this] { state_.setAdvanced(!state_.advanced()); });
        connect(&changes_, &EditorSignals::advancedChanged, this, &EditorHeader::refreshAdvanced);
        band->addWidget(advanced_);
        refreshAdvanced();
    }
    band->addWidget(buildSaveGroup());

    connect(&changes_, &EditorSignals::currentProfileIDChanged, this, &EditorHeader::refreshProfile);
    connect(&changes_, &EditorSignals::profileListChanged, this, &EditorHeader::refreshProfile);
    connect(&changes_, &EditorSignals::dirtyMayHaveChanged, this, &EditorHeader::refreshDirty);
    // The connections are made before these first refreshes, so the band starts from the current
    // state and follows every later change; the bindings chip starts out lit.
    refreshProfile();
    refreshDirty();
    setTab(EditorTab::bindings);
}

QWidget* EditorHeader::buildTabSwitch() {
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("tabSwitch"));
    auto* layout = row(4);
    layout->setContentsMargins(3, 3, 3, 3);
    tabs->setLayout(layout);
    for (const EditorTab tab : editorTabs) {
        // A string_view need not end in a null character, so its data and size are passed
        // together.
        const QString name = QString::fromUtf8(tabName(tab).data(), static_cast<int>(tabName(tab).size()));
        auto* chip = bandButton(tabs, "", std::nullopt, name, std::nullopt, {}, {});
        chip->setObjectName(QStringLiteral("tab") + name);
        // The click only asks the window to change tab; the chip lights up when the window calls
        // setTab back.
        connect(chip, &QAbstractButton::clicked, this, [this, tab] { hooks_.showTab(tab); });
        layout->addWidget(chip);
        tabChips_[tab] = chip;
    }
    return tabs;
}

QWidget* EditorHeader::buildProfileGroup() {
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("profiles"));
    OnboardingAnchors::mark(*group, OnboardingTarget::profiles);
    auto* layout = row(6);
    group->setLayout(layout);
    profilePicker_ =
        bandButton(group, "profilePicker", Symbol::layers, {}, Symbol::chevronUpDown,
                   chipLook(0.85, Theme::fontBody(), Theme::fontCaption()), QString::fromUtf8(profileTip));
    profilePicker_->setSqueeze(BandButton::Squeeze::elide); // a long name must not push the band wider
    connect(profilePicker_, &QAbstractButton::clicked, this, &EditorHeader::showProfileMenu);
    layout->addWidget(profilePicker_);

    auto* manage = bandButton(group, "manageProfiles", Symbol::sliders, {}, std::nullopt,
                              chipLook(0.85, Theme::fontBody(), Theme::fontBody()),
                              QStringLiteral("Manage profiles: enable, reorder, rename, duplicate, delete."));
    // The profile index is reconciled before managingProfiles is set, because the manager sheet
    // opens as a result of that flag.
    connect(manage, &QAbstractButton::clicked, this, [this] {
        hooks_.reconcileProfiles();
        state_.setManagingProfiles(true);
    });
    layout->addWidget(manage);

    // At most 260 pixels wide, and whole: Linux's caption fonts run wider than the two lines it was drawn
    // for, so it takes the lines it needs, which fit beside the icon's height unless the band is crowded.
    combinedNote_ = new ElidedNote(QString::fromUtf8(combinedNoteText), Theme::fontCaption(),
                                   atOpacity(Theme::mint(), 0.7), ElidedNote::everyLine, 260, group);
    combinedNote_->setObjectName(QStringLiteral("combinedNote"));
    // The same 260-pixel limit as the note's own, so the layout never stretches it past the width
    // it wraps to.
    combinedNote_->setMaximumWidth(260);
    auto* eye = new QLabel(group);
    eye->setObjectName(QStringLiteral("combinedEye"));
    // The eye is drawn at the caption font's pixel size and at the screen's pixel ratio, so it
    // matches the note's text.
    eye->setPixmap(Symbols::pixmap(Symbol::eye, Theme::fontCaption().pixelSize(),
                                   atOpacity(Theme::mint(), 0.7), devicePixelRatioF()));
    layout->addWidget(eye);
    // A stretch of 1 gives the note any width left over in the group.
    layout->addWidget(combinedNote_, 1);
    return group;
}

QWidget* EditorHeader::buildSaveGroup() {
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("saveRevert"));
    OnboardingAnchors::mark(*group, OnboardingTarget::saveRevert);
    auto* layout = row(8);
    group->setLayout(layout);
    revert_ = new ThemedButton(QStringLiteral("Revert"), false, group);
    revert_->setObjectName(QStringLiteral("revertButton"));
    HoverTip::attach(*revert_, QStringLiteral("Discard your changes and go back to the saved profile."));
    // Revert reloads the saved profile from the state, discarding the edits.
    connect(revert_, &QAbstractButton::clicked, this, [this] { state_.load(); });
    save_ = new ThemedButton(QStringLiteral("Save & Reload"), true, group);
    save_->setObjectName(QStringLiteral("saveButton"));
    connect(save_, &QAbstractButton::clicked, this, [this] { state_.saveAndReload(); });
    // A button's own shortcut animates a click and saves 100 ms later; this one clicks at once. A disabled
    // button ignores the click, so Control-S does nothing while there is nothing to save.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, save_, &QAbstractButton::click);
    layout->addWidget(revert_);
    layout->addWidget(save_);
    return group;
}

void EditorHeader::setTab(EditorTab shown) {
    for (const auto& [tab, chip] : tabChips_) {
        const bool current = tab == shown;
        // The current tab's chip is filled sky with white semibold text; the other chips are
        // transparent with mint at 70%.
        chip->setLook({.fill = current ? Theme::sky() : QColor(Qt::transparent),
                       .content = current ? QColor(Qt::white) : atOpacity(Theme::mint(), 0.7),
                       .font = current ? Theme::fontBodySemibold() : Theme::fontBody(),
                       .symbolFont = Theme::fontBody(),
                       .paddingX = 12});
    }
}

void EditorHeader::showProfileMenu() {
    // "Combined" always comes first, then the profiles in list order; a disabled profile named
    // Work reads "Work (disabled)". The current ID is passed in so the menu can mark it, and a
    // choice only requests a switch.
    std::vector<PopupOption> options{{combinedViewID, "Combined", false}};
    for (const ProfileInfo& profile : state_.profileList()) {
        options.push_back({profile.id, profile.enabled ? profile.name : profile.name + " (disabled)", false});
    }
    menus_.present(std::move(options), state_.currentProfileID(),
                   [this](const std::string& id) { state_.requestSwitch(id); });
}

void EditorHeader::refreshProfile() {
    profilePicker_->setLabel(QString::fromStdString(state_.currentProfileDisplayName()));
    const bool combined = state_.isCombined();
    combinedNote_->setVisible(combined);
    // The eye has no member of its own, so it is found by its object name.
    findChild<QLabel*>(QStringLiteral("combinedEye"))->setVisible(combined);
    // The earlier tip is deleted before a new one is attached, so the save button never carries
    // two tips; on the first call the pointer is null and deleting it does nothing.
    delete saveTip_;
    saveTip_ = &HoverTip::attach(*save_, QString::fromUtf8(combined ? combinedSaveTip : saveTip));
    // A new profile label can change the band's minimum width.
    fitToWidth();
}

void EditorHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void EditorHeader::fitToWidth() {
    if (feedback_ == nullptr) {
        return;
    }
    // The feedback button's words go when even the least of everything else would not fit beside them;
    // its envelope and hover tip still say what it does.
    layout()->invalidate();
    // The expanded width replaces whichever width the button has now, so the result is the same
    // whether it is compact or not. Example: a minimum of 900 with the button at 40 and an
    // expanded width of 150 gives 1010, so a band 1000 pixels wide goes compact.
    const int leastWithWords =
        layout()->minimumSize().width() - feedback_->sizeHint().width() + feedback_->expandedWidth();
    feedback_->setCompact(leastWithWords > width());
}

void EditorHeader::refreshAdvanced() {
    const bool on = state_.advanced();
    // When expert options are on, the chip shows a filled wrench and a sky fill; when off, it
    // matches the other dark chips.
    advanced_->setLeading(on ? Symbol::wrenchFilled : Symbol::wrench);
    advanced_->setLook({.fill = on ? Theme::sky() : Theme::ink2(),
                        .stroke = on ? Theme::sky() : atOpacity(Theme::mint(), 0.3),
                        .content = on ? QColor(Qt::white) : atOpacity(Theme::mint(), 0.75),
                        .font = on ? Theme::fontBodySemibold() : Theme::fontBody(),
                        .symbolFont = Theme::fontCaption()});
}

void EditorHeader::refreshDirty() {
    const bool dirty = state_.dirty();
    // Once there is nothing to revert or save, neither button can hold the focus; left to go on to the next
    // control in line, it would land on the first filter chip. It goes back to the content, before the
    // buttons are disabled, so that a screen reader hears only where it lands.
    const QWidget* holder = window()->focusWidget();
    if (!dirty && (holder == revert_ || holder == save_) && hooks_.focusContent) {
        hooks_.focusContent();
    }
    // Revert and Save are both enabled exactly while there are unsaved changes.
    revert_->setEnabled(dirty);
    save_->setEnabled(dirty);
}

void EditorHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::ink());
    // The tab switch sits on a capsule of its own.
    const QWidget* tabs = findChild<QWidget*>(QStringLiteral("tabSwitch"));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink2());
    const QRectF capsule = tabs->geometry();
    // A radius of half the height gives round ends; a switch 34 pixels high gets a radius of 17.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

} // namespace fw
