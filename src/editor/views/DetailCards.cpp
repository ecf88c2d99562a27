/*
 * Lays out one binding's trigger and action cards and keeps them in step with the editor state.
 * The constructor builds both cards and calls refresh. refresh looks the binding up by id and
 * hands it to showTrigger and showAction. Each compares a Structure (kind, advanced flag, hidden
 * field keys) with the one last shown. It rebuilds rows, video and description only when that
 * Structure differs, and otherwise just refreshes the values. Edits go back to EditorState by id
 * through valuesOf and editBinding. arrange runs after each rebuild and on every resize, and picks
 * each card's box direction and the video width from the room.
 */
#include "editor/views/DetailCards.h"

#include "editor/model/EditorSchema.h"
#include "editor/model/EditorState.h"
#include "editor/views/Card.h"
#include "editor/views/DeviceScopeRow.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/GestureVideoSlot.h"
#include "editor/views/KindFields.h"
#include "editor/views/KindPicker.h"
#include "editor/views/MessageRow.h"
#include "editor/views/SequenceRow.h"
#include "editor/views/Symbols.h"
#include "editor/views/Tint.h"
#include "editor/views/VideoPlaceholder.h"
#include "editor/views/ZoneRow.h"
#include "ui/OnboardingAnchors.h"
#include "ui/Theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace fw {

namespace {

// Fixed widths in pixels handed to the two KindPickers.
constexpr int triggerPickerWidth = 180, actionPickerWidth = 290;
// Gap between the two cards; arrange subtracts it and minimumSizeHint adds it, so both follow any
// change here.
constexpr int cardSpacing = 12;

// The actions that move a window into a zone of the profile's grid, and so show the grid.
bool movesToZone(const std::string& actionKind) {
    // Only these four kinds get the zone row in buildActionRows; a new zone-moving kind must be
    // listed here to show the grid thumbnail.
    return actionKind == "moveToZone" || actionKind == "moveToNextZone" ||
           actionKind == "moveToPreviousZone" || actionKind == "moveToZoneInDirection";
}

// A card keeps its content to the content's own width; these contents take the card's whole width, so that
// the video centres in the room beside or below the fields and the description grows into what is left.
void fillCard(Card& card, QWidget& content) {
    // An empty alignment replaces the AlignLeft that Card gave the content, so the card's layout
    // stretches it to the full width.
    card.layout()->setAlignment(&content, Qt::Alignment());
}

// Turns a schema table into the picker's list of (id, name) pairs, in the table's order.
template <class Record> KindPicker::Kinds kindsOf(const std::vector<KindSpec<Record>>& table) {
    KindPicker::Kinds kinds;
    for (const auto& kind : table) {
        kinds.emplace_back(kind.id, kind.name);
    }
    return kinds;
}

// What the chosen action does, on a faint rounded panel that grows with its text.
class DescriptionPanel final : public QWidget {
public:
    // text is an out-parameter: the body label is stored there so the owner can set the
    // description later, as buildActionCard does with description_.
    explicit DescriptionPanel(QLabel*& text, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("actionDescription"));
        // The same minimum that arrange and minimumSizeHint count for the panel.
        setMinimumWidth(DetailCards::descriptionMinWidth);
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(10, 10, 10, 10);
        stack->setSpacing(6);
        stack->addLayout(heading());
        text = new QLabel(this);
        text->setObjectName(QStringLiteral("actionHelp"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(Theme::fontSmall());
        setTextColour(*text, atOpacity(Theme::ink(), 0.8));
        stack->addWidget(text);
        // When the panel is taller than its text, the stretch keeps the text at the top.
        stack->addStretch(1);
    }

private:
    // "What it does" after a lines-of-text glyph, both faint.
    QHBoxLayout* heading() {
        const QColor faint = atOpacity(Theme::ink(), 0.55);
        QFont font = Theme::fontCaptionBold();
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        auto* glyph = new QLabel(this);
        // Sizing the glyph to the font's ascent makes it as tall as the heading's capitals.
        const int side = QFontMetrics(font).ascent();
        glyph->setPixmap(Symbols::pixmap(Symbol::textAlignLeft, side, faint, devicePixelRatioF()));
        auto* text = new QLabel(QStringLiteral("What it does"), this);
        text->setObjectName(QStringLiteral("actionDescriptionHeading"));
        text->setFont(font);
        setTextColour(*text, faint);
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        row->addWidget(text, 0, Qt::AlignVCenter);
        row->addStretch(1);
        return row;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the one-pixel stroke on whole pixels inside the widget instead
        // of clipping it at the edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, atOpacity(Theme::ink(), 0.03));
        painter.strokePath(shape, QPen(Theme::cardStroke(), 1));
    }
};

} // namespace

DetailCards::DetailCards(EditorState& state, const EditorSchema& schema, FieldServices services, Uuid id,
                         QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , schema_(schema)
    , services_(services)
    , id_(id) {
    setObjectName(QStringLiteral("detailEditor"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(cardSpacing);
    // The layout imposes no minimum on the widget; minimumSizeHint supplies it instead, so the
    // cards can be made narrower than their widest layout.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    // Equal stretch gives each card half the row, which the room computed in arrange assumes.
    row->addWidget(buildTriggerCard(services.menus), 1, Qt::AlignTop);
    row->addWidget(buildActionCard(services.menus), 1, Qt::AlignTop);
    // triggerShown_ and actionShown_ start empty, so this first refresh always builds both cards'
    // rows.
    refresh();
}

void DetailCards::editBinding(const std::function<void(EditableBinding&)>& change) {
    state_.editBinding(id_, change);
}

// Each call looks the binding up by id_, so the pair follows the id that showBinding changes. A
// missing binding reads as empty values.
ValuesBinding DetailCards::valuesOf(FieldValues EditableBinding::*member) {
    return {
        [this, member] {
            const EditableBinding* binding = state_.binding(id_);
            return binding != nullptr ? binding->*member : FieldValues{};
        },
        [this, member](FieldValues values) {
            editBinding([&](EditableBinding& binding) { binding.*member = std::move(values); });
        },
    };
}

QWidget* DetailCards::buildTriggerCard(MenuPresenter& menus) {
    // Created without a parent; the Card built below takes it.
    triggerContent_ = new QWidget;
    // arrange sets this box's direction and places the fields and video slot in it.
    triggerBox_ = new QBoxLayout(QBoxLayout::LeftToRight, triggerContent_);
    triggerBox_->setContentsMargins(0, 0, 0, 0);
    triggerPicker_ = new KindPicker(menus, kindsOf(schema_.triggers()), triggerPickerWidth,
                                    [this](const std::string& kind) { state_.setTriggerKind(kind, id_); });
    triggerPicker_->setObjectName(QStringLiteral("triggerKindPicker"));
    triggerFields_ = new KindFields(
        valuesOf(&EditableBinding::triggerValues),
        [this](const std::string& key, const std::string& option) -> std::optional<std::string> {
            const EditableBinding* binding = state_.binding(id_);
            return binding != nullptr ? state_.optionConflict(*binding, key, option) : std::nullopt;
        },
        services_, triggerContent_);
    triggerFields_->setObjectName(QStringLiteral("triggerFields"));
    // A holder that stays while GestureVideoSlots are put into it and deleted; arrange moves the
    // holder, not the video.
    videoSlot_ = new QWidget(triggerContent_);
    videoSlot_->setObjectName(QStringLiteral("videoSlot"));
    auto* slotRow = new QHBoxLayout(videoSlot_);
    slotRow->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(2, QStringLiteral("Trigger"), QStringLiteral("— when you…"), triggerContent_);
    fillCard(*card, *triggerContent_);
    card->setObjectName(QStringLiteral("triggerCard"));
    OnboardingAnchors::mark(*card, OnboardingTarget::triggerCard);
    return card;
}

QWidget* DetailCards::buildActionCard(MenuPresenter& menus) {
    actionContent_ = new QWidget;
    actionBox_ = new QBoxLayout(QBoxLayout::LeftToRight, actionContent_);
    actionBox_->setContentsMargins(0, 0, 0, 0);
    actionPicker_ = new KindPicker(menus, kindsOf(schema_.actions()), actionPickerWidth,
                                   [this](const std::string& kind) { state_.setActionKind(kind, id_); });
    actionPicker_->setObjectName(QStringLiteral("actionKindPicker"));
    actionFields_ = new KindFields(
        valuesOf(&EditableBinding::actionValues),
        [](const std::string&, const std::string&) { return std::optional<std::string>(); }, services_,
        actionContent_);
    actionFields_->setObjectName(QStringLiteral("actionFields"));
    // Every action shows the on-screen message row, whose caption sets the width of the captions: a longer
    // one (a zone move's "Preserve other axis") wraps, or at the narrowest editor the action card would need
    // more room than the window leaves it and the cards scroll sideways.
    actionFields_->wrapCaptionsBeyond(FieldLabel::oneLineWidth(MessageRow::caption()));
    // The action's kind row is set once; the trigger's is set again in showTrigger because its
    // help text follows the trigger kind.
    actionFields_->setKindRow(new FieldLabel(QStringLiteral("Type"), std::nullopt), actionPicker_);
    // The fields keep their own width at the left, and the description's stretch of 1 gives it
    // whatever room remains.
    actionBox_->addWidget(actionFields_, 0, Qt::AlignLeft | Qt::AlignTop);
    actionBox_->addWidget(new DescriptionPanel(description_, actionContent_), 1, Qt::AlignTop);
    auto* card = new Card(3, QStringLiteral("Action"), QStringLiteral("— then…"), actionContent_);
    fillCard(*card, *actionContent_);
    card->setObjectName(QStringLiteral("actionCard"));
    OnboardingAnchors::mark(*card, OnboardingTarget::actionCard);
    return card;
}

// A field goes into hidden when isShown is false for the current values. An unknown kind, with
// null fields, gives an empty set. So a value that hides or shows another field changes the
// Structure, and that makes the show methods rebuild the rows.
DetailCards::Structure DetailCards::structureOf(const std::string& kind, const std::vector<FieldSpec>* fields,
                                                const FieldValues& values) const {
    Structure structure{.kind = kind, .advanced = state_.advanced(), .hidden = {}};
    if (fields != nullptr) {
        const IdentityInUse inUse = [this](std::string_view identity) {
            return state_.identityInUse(identity);
        };
        for (const auto& field : *fields) {
            if (!field.isShown(values, inUse)) {
                structure.hidden.insert(field.key);
            }
        }
    }
    return structure;
}

namespace {

// The fields the card shows, in the kind's order.
std::vector<FieldSpec> visible(const std::vector<FieldSpec>* fields, bool advanced,
                               const std::set<std::string>& hidden) {
    // A field is kept when advanced mode is on or the field is not advanced, and its key is not
    // hidden. With advanced off, an advanced field is dropped even if isShown would show it.
    std::vector<FieldSpec> shown;
    if (fields != nullptr) {
        for (const auto& field : *fields) {
            if ((advanced || !field.advanced) && !hidden.contains(field.key)) {
                shown.push_back(field);
            }
        }
    }
    return shown;
}

} // namespace

void DetailCards::refresh() {
    const EditableBinding* binding = state_.binding(id_);
    // When no binding has this id, the cards keep what they last showed.
    if (binding == nullptr) {
        return;
    }
    showTrigger(*binding);
    showAction(*binding);
}

void DetailCards::showBinding(const Uuid& id) {
    // For the same id nothing is forgotten. For another id the fields drop per-binding state
    // before refresh reuses the rows.
    if (id != id_) {
        triggerFields_->forgetBinding();
        actionFields_->forgetBinding();
        id_ = id;
    }
    refresh();
}

void DetailCards::showTrigger(const EditableBinding& binding) {
    const TriggerKind* spec = schema_.trigger(binding.triggerKind);
    const auto* fields = spec != nullptr ? &spec->fields : nullptr;
    Structure now = structureOf(binding.triggerKind, fields, binding.triggerValues);
    // Taken on the first call, while triggerShown_ is empty, and whenever the kind, the advanced
    // flag or the hidden set changes.
    if (triggerShown_ != now) {
        triggerFields_->setKindRow(
            new FieldLabel(QStringLiteral("Type"),
                           spec != nullptr ? QString::fromStdString(spec->help)
                                           : QStringLiteral("What kind of input starts this binding.")),
            triggerPicker_);
        triggerFields_->setFields(visible(fields, now.advanced, now.hidden), now.advanced);
        buildTriggerRows(binding.triggerKind);
        // The old video is deleted even when the new kind has one too, so a clip never carries
        // over to another structure.
        delete video_;
        video_ = nullptr;
        if (spec != nullptr && spec->hasVideo) {
            video_ = new GestureVideoSlot(QString::fromStdString(spec->name),
                                          spec->videoName(binding.triggerValues), services_.gestureVideo,
                                          services_.playClip, videoSlot_);
            videoSlot_->layout()->addWidget(video_);
        }
        triggerShown_ = std::move(now);
        arrange();
    } else if (video_ != nullptr) {
        const bool placeholder = video_->placeholder() != nullptr;
        // The video name can depend on the trigger's values, so one kind can switch between clips
        // or to the placeholder.
        video_->showVideo(spec->videoName(binding.triggerValues));
        if (placeholder != (video_->placeholder() != nullptr)) {
            arrange(); // the placeholder and a clip need different room
        }
    }
    triggerPicker_->show(binding.triggerKind, state_.highlightTriggerPicker());
    triggerFields_->refresh();
    // buildTriggerRows sets sequenceRow_ and keyboardRow_ together, so checking one covers both.
    if (sequenceRow_ != nullptr) {
        sequenceRow_->show(stringValue(binding.triggerValues, "file").value_or(""),
                           state_.seqContentVersion());
        keyboardRow_->showValues(binding.triggerValues);
    }
}

void DetailCards::buildTriggerRows(const std::string& kind) {
    std::vector<KindFields::ExtraRow> rows;
    // Cleared first, so both stay null for any kind other than keySequence.
    sequenceRow_ = nullptr;
    keyboardRow_ = nullptr;
    if (kind == "keySequence") {
        sequenceRow_ = new SequenceRow(state_.sequenceLabels(),
                                       [this](bool recordNew) { state_.openSequenceEditor(id_, recordNew); });
        rows.push_back({new FieldLabel(SequenceRow::caption(), SequenceRow::help()), sequenceRow_});
        keyboardRow_ =
            new DeviceScopeRow(SequenceRow::keyboardTexts(), valuesOf(&EditableBinding::triggerValues));
        keyboardRow_->setObjectName(QStringLiteral("sequenceKeyboard"));
        auto* keyboardLabel = new FieldLabel(
            QStringLiteral("Which keyboard"),
            QStringLiteral("When set to a specific keyboard, only keystrokes from that keyboard "
                           "count — the first key in the sequence decides which one."));
        keyboardLabel->standBeside(*keyboardRow_);
        rows.push_back({keyboardLabel, keyboardRow_});
    }
    // For other kinds this is an empty list, which clears the extra rows of the last kind.
    triggerFields_->setExtraRows(std::move(rows));
}

void DetailCards::showAction(const EditableBinding& binding) {
    const ActionKind* spec = schema_.action(binding.actionKind);
    const auto* fields = spec != nullptr ? &spec->fields : nullptr;
    Structure now = structureOf(binding.actionKind, fields, binding.actionValues);
    // As in showTrigger, except that there is no video and the kind row is not rebuilt.
    if (actionShown_ != now) {
        actionFields_->setFields(visible(fields, now.advanced, now.hidden), now.advanced);
        // The message row appears only for a kind the schema knows.
        buildActionRows(binding.actionKind, spec != nullptr);
        description_->setText(spec != nullptr ? QString::fromStdString(spec->help)
                                              : QStringLiteral("Pick an action to see what it does."));
        actionShown_ = std::move(now);
        arrange();
    }
    actionPicker_->show(binding.actionKind, state_.highlightActionPicker());
    actionFields_->refresh();
    if (zoneRow_ != nullptr) {
        zoneRow_->show(state_.grid(), intValue(binding.actionValues, "zone"));
    }
    if (messageRow_ != nullptr) {
        messageRow_->show(binding.hud);
    }
}

void DetailCards::buildActionRows(const std::string& kind, bool hasSpec) {
    std::vector<KindFields::ExtraRow> rows;
    zoneRow_ = nullptr;
    messageRow_ = nullptr;
    if (movesToZone(kind)) {
        // Clicking the thumbnail opens the grid editor at the binding's zone, if it has one.
        zoneRow_ = new ZoneRow([this](std::optional<std::int64_t> zone) { state_.openGridEditor(zone); });
        rows.push_back({new FieldLabel(ZoneRow::caption(), ZoneRow::help()), zoneRow_, Qt::AlignTop});
    }
    if (hasSpec) {
        messageRow_ = new MessageRow(
            [this](bool on) {
                editBinding([&](EditableBinding& binding) { binding.setHUDEnabled(on, schema_); });
            },
            [this] { state_.openHUDEditor(id_); });
        rows.push_back({new FieldLabel(MessageRow::caption(), MessageRow::help()), messageRow_});
    }
    actionFields_->setExtraRows(std::move(rows));
}

// videoWidth_ keeps the width from the last arrange after the video is gone, so video_ decides.
std::optional<int> DetailCards::videoWidth() const {
    if (video_ == nullptr) {
        return std::nullopt;
    }
    return videoWidth_;
}

// The trigger card needs the wider of its fields and the video at its narrowest (placeholder box
// or last width, below the fields). The action card needs the wider of its fields and the
// description. Add both cards' margins and the gap. Fields 300 and video 160 give 300; action
// fields 250 give 250; 300+250+56+12 = 618.
QSize DetailCards::minimumSizeHint() const {
    int video = 0;
    if (video_ != nullptr) {
        video = video_->placeholder() != nullptr ? VideoPlaceholder::boxWidth
                                                 : videoWidths[std::size(videoWidths) - 1];
    }
    const int trigger = std::max(triggerFields_->minimumSizeHint().width(), video);
    const int action = std::max(actionFields_->minimumSizeHint().width(), descriptionMinWidth);
    return {trigger + action + 4 * Card::margin + cardSpacing, sizeHint().height()};
}

bool DetailCards::actionStacked() const {
    return actionBox_->direction() == QBoxLayout::TopToBottom;
}

void DetailCards::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs after the base handler, so width() is already the new one.
    arrange();
}

// The widest layout that fits the room each card's content has: the video steps down to narrower slots
// and finally moves below the fields; the description moves below the action's fields.
void DetailCards::arrange() {
    // Each card has half the row; its content, the card's inside.
    const int room = (width() - cardSpacing) / 2 - 2 * Card::margin;
    // The fields at their narrowest: beside the video their longest note wraps rather than pushing the
    // video below them, where the card would grow taller than the detail area shows.
    const int fieldsWidth = triggerFields_->minimumSizeHint().width();
    // With the two widgets removed first, only spacer items remain, and the loop deletes those;
    // stretches never pile up across calls.
    triggerBox_->removeWidget(triggerFields_);
    triggerBox_->removeWidget(videoSlot_);
    while (triggerBox_->count() > 0) {
        delete triggerBox_->takeAt(0);
    }
    // With no video the empty holder is hidden and takes no room.
    videoSlot_->setVisible(video_ != nullptr);
    triggerBox_->addWidget(triggerFields_, 0, Qt::AlignTop);
    if (video_ != nullptr) {
        // Starts at the narrowest width, which means below the fields, in case no wider one fits.
        int chosen = videoWidths[std::size(videoWidths) - 1];
        for (std::size_t i = 0; i + 1 < std::size(videoWidths); ++i) {
            // The sum is the fields, the paddings and the spacing beside a slot of this width. At
            // width 1200, room is 1188/2 − 28 = 566; with fields 200, 340 needs 604 but 260 needs
            // 524 and is chosen. At width 900, room is 416 and even 190 needs 454, so the video
            // goes below at 160.
            if (fieldsWidth + 16 + 8 + 16 + videoWidths[i] + 16 + 8 <= room) {
                chosen = videoWidths[i];
                break;
            }
        }
        const bool below = chosen == videoWidths[std::size(videoWidths) - 1];
        // The placeholder never narrows: below the fields its card makes room for the whole of it.
        if (below && video_->placeholder() != nullptr) {
            chosen = VideoPlaceholder::boxWidth;
        }
        triggerBox_->setDirection(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        triggerBox_->setSpacing(below ? 12 : 16);
        // Beside the video the fields sit centred on it; above it they keep to the leading edge.
        triggerBox_->setAlignment(triggerFields_, below ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignVCenter);
        videoSlot_->setFixedWidth(chosen);
        // The card's height is asked for the width of the whole card; the slot's own width decides the
        // clip's height, or the clip's height at the card's width would open a gap around it below the
        // fields. The placeholder keeps its own size.
        if (video_->video() != nullptr) {
            // The fixed height matches the clip to the chosen width.
            videoSlot_->setFixedHeight(video_->heightForWidth(chosen));
        } else {
            // Undoes a fixed height left by an earlier clip, so the placeholder can take its own
            // height.
            videoSlot_->setMinimumHeight(0);
            videoSlot_->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        videoWidth_ = chosen;
        if (below) {
            triggerBox_->addWidget(videoSlot_, 0, Qt::AlignHCenter);
        } else {
            // Stretches on both sides centre the slot in the room beside the fields.
            triggerBox_->addStretch(1);
            triggerBox_->addWidget(videoSlot_, 0, Qt::AlignCenter);
        }
        triggerBox_->addStretch(1);
    } else {
        // With no video the box is a row, with the fields at the left and a stretch after them.
        triggerBox_->setDirection(QBoxLayout::LeftToRight);
        triggerBox_->addStretch(1);
    }

    // Unlike the trigger fields, this uses the fields' size hint. With fields 250, 250+16+200 =
    // 466 fits a room of 566 but stacks in a room of 416.
    const bool actionFits = actionFields_->sizeHint().width() + 16 + descriptionMinWidth <= room;
    actionBox_->setDirection(actionFits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    actionBox_->setSpacing(actionFits ? 16 : 12);
}

} // namespace fw
