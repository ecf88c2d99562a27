/*
 * Builds the settings window's content once, in the constructor, from small local helpers that
 * make rows, buttons and rounded groups, and keeps pointers to the few controls that change later.
 * Each button and switch forwards to a copy of one of the SettingsActions. showModel later moves
 * those controls to the model's values without running their actions, because the switches report
 * only clicked. The permission section's desktop facts are a column of labels that listFacts
 * rebuilds whole, and only when the facts differ from those last listed.
 */
#include "app/settings/SettingsView.h"

#include "app/icons/AppIconRenderer.h"
#include "app/settings/LogPane.h"
#include "editor/views/Switch.h"
#include "ui/FittedScrollArea.h"
#include "ui/HoverHighlight.h"
#include "ui/HoverTip.h"
#include "ui/OnboardingAnchors.h"
#include "ui/ScreenReaderNames.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>

namespace fw {

namespace {

// Corner radius of each group's outline, in pixels, used for both axes.
constexpr double groupRadius = 8;

// A group of the form: the palette's base colour in a hairline outline, its corners rounded.
class Group final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor stroke = palette().color(QPalette::WindowText);
        // The outline is the text colour at 12% opacity, so it stays faint on the light and the
        // dark palettes alike.
        stroke.setAlphaF(0.12);
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(palette().color(QPalette::Base));
        // The rectangle is inset half a pixel on each side so the one-pixel pen lies on whole
        // pixels and stays inside the widget; drawn on rect() itself, half the stroke would be
        // clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), groupRadius, groupRadius);
    }
};

// A label in the colour, or in the window's text colour when none is given.
QLabel* text(const QString& content, const QFont& font, const QColor& colour = {}) {
    auto* label = new QLabel(content);
    // Plain text, so a '<' in a fact or a path is shown as written and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // An invalid colour, the default, leaves the label's inherited palette as it is.
    if (colour.isValid()) {
        // A palette with only WindowText set, so the label's other colours still come from its
        // parent.
        QPalette colours;
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    return label;
}

// Sets the object name by which widgets can be looked up, as findChild does, and returns the
// widget so calls can be nested.
QWidget* named(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

ThemedButton* button(const QString& label, const char* name, const QString& tip,
                     const std::function<void()>& action, bool prominent = false) {
    auto* made = new ThemedButton(label, prominent);
    named(made, name);
    // Buttons given an empty tip, such as Grant… and Quit, get no hover tip.
    if (!tip.isEmpty()) {
        HoverTip::attach(*made, tip);
    }
    // The lambda holds its own copy of the action, and the button is the connection's context, so
    // the connection ends when the button is deleted.
    QObject::connect(made, &QPushButton::clicked, made, [action] { action(); });
    return made;
}

// A titled section: its heading above a group holding the rows.
QWidget* section(const QString& title, QLayout* rows, const char* name, const QColor& secondary) {
    // The box only stacks the optional heading over the group; its zero margins leave the spacing
    // to the form around it.
    auto* box = named(new QWidget, name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // An empty title, as the switches section passes, leaves the group without a heading.
    if (!title.isEmpty()) {
        QLabel* heading = text(title, Theme::fontCaptionBold(), secondary);
        heading->setContentsMargins(4, 0, 0, 0);
        column->addWidget(heading);
    }
    auto* group = new Group;
    // The margins are set on the rows' layout before the group takes it, giving the rows a 12 by
    // 10 pixel inset from the outline.
    rows->setContentsMargins(12, 10, 12, 10);
    group->setLayout(rows);
    column->addWidget(group);
    return box;
}

// What a switch row hands back: the layout to add to a section, and the caption and switch the
// view keeps when showModel must set or hide them.
struct SwitchRow {
    QHBoxLayout* layout;
    QLabel* caption;
    QAbstractButton* toggle;
};

// A row of a switch and its label; the switch reports the user's flips only.
SwitchRow switchRow(const QString& label, const char* name, const QString& tip,
                    const std::function<void(bool)>& action) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // 36 by 20 pixels; it gets its parent when the row's layout is installed on a widget.
    auto* toggle = new Switch(QSize(36, 20), nullptr);
    named(toggle, name);
    HoverTip::attach(*toggle, tip);
    // Connected to clicked, which Qt emits for the user's presses and not for setChecked, so the
    // model's updates never run the action.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [action](bool on) { action(on); });
    QLabel* caption = text(label, Theme::fontBody());
    // The tip sits on the caption too, so hovering either half of the row explains it.
    HoverTip::attach(*caption, tip);
    nameByCaption(*toggle, label);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(toggle);
    return {row, caption, toggle};
}

// Brings a switch to a value; because the rows listen to clicked only, this moves it without
// reaching its action.
void setQuietly(QAbstractButton* toggle, bool on) {
    if (toggle->isChecked() != on) {
        toggle->setChecked(on);
    }
}

// The folder with the home folder written "~", as people read and type it.
QString homeShortened(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    const QString home = QDir::homePath();
    // The home folder must be followed by '/': with home /home/u, /home/u/.config/fw becomes
    // ~/.config/fw, while /home/u2/x and /home/u itself stay unchanged.
    return path.startsWith(home + '/') ? '~' + path.mid(home.size()) : path;
}

} // namespace

// actions_ and secondary_ are set before the body, because every section built below copies an
// action or takes the dimmed colour.
SettingsView::SettingsView(Look look, Identity identity, SettingsActions actions, LogPane& pane,
                           QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , secondary_(Theme::palette(look).color(QPalette::PlaceholderText)) {
    setObjectName(QStringLiteral("settingsView"));
    setPalette(Theme::palette(look));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(identityRow(identity));
    auto* sections = new QWidget;
    auto* form = new QVBoxLayout(sections);
    form->setContentsMargins(20, 8, 20, 8);
    form->setSpacing(14);
    form->addWidget(switchesSection());
    form->addWidget(permissionSection());
    form->addWidget(configurationSection(identity.configFolder));
    if (!identity.supportAddress.empty()) {
        form->addWidget(feedbackSection(identity.supportAddress));
    }
    // Built hidden; showModel shows it only in advanced mode.
    form->addWidget(liveSection(pane));
    // Whole where the screen has room; on a screen too short for the window, the sections scroll between
    // the identity row and the quit button, which stay in view.
    form_ = new FittedScrollArea(sections);
    form_->setObjectName(QStringLiteral("settingsForm"));
    column->addWidget(form_);
    column->addWidget(footer());
    // Only the height follows the content; the width stays fixed at contentWidth, 480 pixels.
    setFixedWidth(contentWidth);
}

QWidget* SettingsView::identityRow(const Identity& identity) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 16, 20, 8);
    line->setSpacing(12);
    auto* icon = named(new QLabel, "settingsIcon");
    icon->setFixedSize(44, 44);
    // Rendered at 44 pixels to match the label's fixed size; the cast holds because named returns
    // the QLabel made just above.
    static_cast<QLabel*>(icon)->setPixmap(QPixmap::fromImage(AppIconRenderer::render(44, false)));
    line->addWidget(icon);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(named(text(QStringLiteral("Fernwright"), Theme::fontTitle()), "settingsName"));
    names->addWidget(
        text(QStringLiteral("Powerful automation, small footprint"), Theme::fontCaption(), secondary_));
    names->addWidget(
        named(text(QString::fromStdString("Version " + identity.version), Theme::fontCaption(), secondary_),
              "settingsVersion"));
    line->addLayout(names);
    line->addStretch(1);
    ThemedButton* editor =
        button(QStringLiteral("Open Profile Editor…"), "openEditorButton",
               QStringLiteral("Gestures, key presses, and what they do. Set it all up here."),
               actions_.openEditor, true);
    editor->setMinimumHeight(30);
    OnboardingAnchors::mark(*editor, OnboardingTarget::openEditor);
    line->addWidget(editor);
    // Ctrl+E opens the editor like the button; its lambda reads actions_ at each press instead of
    // holding a copy.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(shortcut, &QShortcut::activated, this, [this] { actions_.openEditor(); });
    return row;
}

QWidget* SettingsView::switchesSection() {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    const SwitchRow engine = switchRow(
        QStringLiteral("Fernwright enabled"), "engineSwitch",
        QStringLiteral("Turns every gesture and key binding on or off. The app keeps running in the tray."),
        actions_.toggleEnabled);
    engine_ = engine.toggle;
    rows->addLayout(engine.layout);
    const SwitchRow login =
        switchRow(QStringLiteral("Launch at login"), "loginSwitch",
                  QStringLiteral("Start Fernwright automatically when you log in."), actions_.toggleLogin);
    login_ = login.toggle;
    rows->addLayout(login.layout);
    const SwitchRow updates =
        switchRow(QStringLiteral("Check for updates automatically"), "autoUpdatesSwitch",
                  QStringLiteral("Look for new versions about once a day, in the background."),
                  actions_.setAutoUpdates);
    // The caption is kept with the switch so showModel can hide both when the updater offers no
    // schedule; the Check now button added to this row stays shown either way.
    autoUpdates_ = updates.toggle;
    autoUpdatesCaption_ = updates.caption;
    updates.layout->addWidget(button(QStringLiteral("Check for Updates Now"), "checkUpdatesButton",
                                     QStringLiteral("Check for a new version right away."),
                                     actions_.checkForUpdates));
    rows->addLayout(updates.layout);
    return section({}, rows, "switchesSection", secondary_);
}

QWidget* SettingsView::permissionSection() {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    // One widget, so that the tour can point at the whole row.
    QWidget* accessibility = named(new QWidget, "accessibilityRow");
    OnboardingAnchors::mark(*accessibility, OnboardingTarget::accessibility);
    auto* row = new QHBoxLayout(accessibility);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(text(QStringLiteral("Accessibility"), Theme::fontBody()));
    names->addWidget(
        text(QStringLiteral("Required to read your input and actions."), Theme::fontCaption(), secondary_));
    row->addLayout(names);
    row->addStretch(1);
    // Grant… and the granted mark sit side by side, and showModel shows exactly one of them.
    grant_ = button(QStringLiteral("Grant…"), "grantButton", {}, actions_.fixAccessibility);
    row->addWidget(grant_);
    QLabel* mark = text(QStringLiteral("✓ granted"), Theme::fontCaption(), QColor(0x28, 0xa7, 0x45));
    granted_ = named(mark, "grantedMark");
    row->addWidget(granted_);
    rows->addWidget(accessibility);
    // Empty until listFacts fills it with one label per desktop fact.
    facts_ = new QVBoxLayout;
    facts_->setSpacing(3);
    rows->addLayout(facts_);
    return section(QStringLiteral("Permission"), rows, "permissionSection", secondary_);
}

QWidget* SettingsView::configurationSection(const std::string& configFolder) {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(button(QStringLiteral("Open config folder"), "openFolderButton",
                              QStringLiteral("Show the configuration files in the file manager."),
                              actions_.openFolder));
    buttons->addWidget(button(QStringLiteral("Reload profile"), "reloadButton",
                              QStringLiteral("Apply changes made to the files outside the app."),
                              actions_.reloadProfile));
    buttons->addStretch(1);
    rows->addLayout(buttons);
    rows->addWidget(named(text(QStringLiteral("Everything lives in %1/.").arg(homeShortened(configFolder)),
                               Theme::fontCaption(), secondary_),
                          "configFolderCaption"));
    return section(QStringLiteral("Configuration"), rows, "configurationSection", secondary_);
}

QWidget* SettingsView::feedbackSection(const std::string& supportAddress) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(text(QStringLiteral("Have a suggestion or hit a problem?"), Theme::fontBody()));
    words->addWidget(
        text(QStringLiteral("Email us directly. We read every message!"), Theme::fontCaption(), secondary_));
    row->addLayout(words);
    row->addStretch(1);
    // Aligned to the top so the button lines up with the first line of the two-line text beside
    // it.
    row->addWidget(button(QStringLiteral("Give feedback"), "feedbackButton",
                          QString::fromStdString("Open a pre-addressed email to " + supportAddress + "."),
                          actions_.giveFeedback),
                   0, Qt::AlignTop);
    return section(QStringLiteral("Feedback"), row, "feedbackSection", secondary_);
}

QWidget* SettingsView::liveSection(LogPane& pane) {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    // The pane starts at its full height; SettingsWindow::fitTo may shorten it on a screen too
    // short for the window.
    pane.setFixedHeight(LogPane::fullHeight);
    rows->addWidget(&pane);
    auto* raw = new QCheckBox(QStringLiteral("Log raw touches (size / position)"));
    named(raw, "rawTouchesBox");
    raw->setFont(Theme::fontSmall());
    // On the dark look's group an unticked box would vanish: it is filled in the dimmed text colour.
    if (palette().color(QPalette::Window).lightness() < 128) {
        QPalette box;
        box.setColor(QPalette::Base, secondary_);
        raw->setPalette(box);
    }
    // Again clicked and not toggled, so showModel setting the box does not store the value back.
    connect(raw, &QCheckBox::clicked, this, [this](bool on) { actions_.setRawTouches(on); });
    rawTouches_ = raw;
    rows->addWidget(raw);
    live_ = section(QStringLiteral("Live activity"), rows, "liveSection", secondary_);
    live_->setVisible(false);
    return live_;
}

QWidget* SettingsView::footer() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 2, 20, 14);
    line->addStretch(1);
    line->addWidget(button(QStringLiteral("Quit Fernwright"), "quitButton", {}, actions_.quit));
    return row;
}

void SettingsView::showModel(const SettingsModel& model) {
    setQuietly(engine_, model.engineEnabled);
    setQuietly(login_, model.loginEnabled);
    setQuietly(autoUpdates_, model.autoUpdates);
    // The switch and its caption are hidden together, leaving the Check now button alone on the
    // row.
    autoUpdates_->setVisible(model.autoUpdatesOffered);
    autoUpdatesCaption_->setVisible(model.autoUpdatesOffered);
    setQuietly(rawTouches_, model.rawTouches);
    // Shown as granted only when trust is given and no channel is left to switch on: with
    // axGranted true and channelToSwitchOn true, Grant… stays, because it also switches the
    // channel on.
    const bool granted = model.axGranted && !model.channelToSwitchOn;
    grant_->setVisible(!granted);
    granted_->setVisible(granted);
    live_->setVisible(model.advanced);
    // Each refresh rebuilds the model, so the facts are compared with those last listed; otherwise
    // every poll would delete and recreate the same labels.
    if (model.desktop != shownFacts_) {
        listFacts(model.desktop);
    }
}

void SettingsView::listFacts(const std::vector<AccessFact>& facts) {
    // takeAt(0) returns null once the layout is empty; each label is deleted along with its item,
    // since taking the item only removes it from the layout.
    while (QLayoutItem* item = facts_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const AccessFact& fact : facts) {
        // An available fact named A and seen as B reads "✓ A: B" in the dimmed colour; an
        // unavailable one with fix F reads "✗ A: B. F" in tangerine.
        QString line = QString::fromStdString((fact.available ? "✓ " : "✗ ") + fact.name + ": " + fact.seen);
        if (!fact.fix.empty()) {
            line += QString::fromStdString(". " + fact.fix);
        }
        QLabel* label = text(line, Theme::fontCaption(), fact.available ? secondary_ : Theme::tangerine());
        label->setWordWrap(true);
        facts_->addWidget(named(label, "desktopFact"));
    }
    // Remembered so the next showModel can tell whether the list must be built again.
    shownFacts_ = facts;
}

} // namespace fw
