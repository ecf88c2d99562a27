#include "editor/views/BindingDetailPane.h"

#include "editor/model/EditorSchema.h"
#include "editor/views/SentenceStrip.h"
#include "editor/views/TabStops.h"
#include "editor/views/Tint.h"
#include "ui/InfoDot.h"
#include "ui/OnboardingAnchors.h"
#include "ui/ScrollToShow.h"
#include "ui/SettleLayouts.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace fw {

namespace {

constexpr int sideMargin = 12;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<QString> qsOpt(const std::optional<std::string>& text) {
    return text ? std::optional(qs(*text)) : std::nullopt;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    setTextColour(*label, atOpacity(Theme::ink(), 0.85));
    return label;
}

// A screen reader names the field by the caption beside it; its placeholder is only an example.
QLineEdit* field(const char* name, const QString& caption, const QString& placeholder, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(caption);
    edit->setPlaceholderText(placeholder);
    edit->setFixedHeight(22);
    return edit;
}

QHBoxLayout* padded(QWidget* widget, int right, int bottom) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(sideMargin, 0, right, bottom);
    row->addWidget(widget);
    return row;
}

} // namespace

BindingDetailPane::BindingDetailPane(EditorState& state, const EditorSchema& schema,
                                     SystemGestureCheck systemGestureConflict, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , schema_(schema)
    , systemGestureConflict_(std::move(systemGestureConflict)) {
    setObjectName(QStringLiteral("detailPane"));
    setFixedHeight(fullHeight);
    pages_ = new QStackedLayout(this);
    auto* empty = new QLabel(QStringLiteral("No binding selected."), this);
    empty->setObjectName(QStringLiteral("noBindingSelected"));
    empty->setAlignment(Qt::AlignCenter);
    setTextColour(*empty, atOpacity(Theme::ink(), 0.4));
    pages_->addWidget(empty);
    pages_->addWidget(buildDetail());
    refresh();
}

QWidget* BindingDetailPane::buildDetail() {
    detail_ = new QWidget(this);
    detail_->setObjectName(QStringLiteral("bindingDetail"));
    auto* stack = new QVBoxLayout(detail_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    cards_ = new QScrollArea(detail_);
    cards_->setObjectName(QStringLiteral("detailCards"));
    cards_->setWidgetResizable(true);
    cards_->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls on the cards; the area itself shows no focus and takes no keys worth a stop.
    cards_->setFocusPolicy(Qt::NoFocus);
    // At the narrowest windows the two cards together can need more than the area's width: the rest scrolls
    // into view rather than being cut off.
    cards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cards_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cards_->viewport()->setAutoFillBackground(false);
    // Until a binding shows its cards the tour points at this area for each; the cards' own marks lie
    // deeper and win.
    OnboardingAnchors::mark(*cards_, OnboardingTarget::triggerCard);
    OnboardingAnchors::mark(*cards_->viewport(), OnboardingTarget::actionCard);
    // The scroll bar stands in the margin on the right, rather than taking its width from the cards: they
    // keep about the width of the rows below them, which the narrowest editor needs for both side by side.
    stack->addLayout(padded(cards_, 0, 0), 1);
    stack->addLayout(padded(buildNameNotesRow(), sideMargin, 0));
    strip_ = new SentenceStrip(detail_);
    stack->addLayout(padded(strip_, sideMargin, sideMargin));
    return detail_;
}

int BindingDetailPane::leastHeight(bool compactStrip) const {
    const int spacing = detail_->layout()->spacing();
    return leastCardsHeight + spacing + nameNotes_->sizeHint().height() + spacing +
           strip_->heightWhen(compactStrip) + sideMargin;
}

void BindingDetailPane::setCompact(bool compact) {
    strip_->setCompact(compact);
}

QWidget* BindingDetailPane::buildNameNotesRow() {
    nameNotes_ = new QWidget(detail_);
    nameNotes_->setObjectName(QStringLiteral("nameNotes"));
    OnboardingAnchors::mark(*nameNotes_, OnboardingTarget::nameNotes);
    auto* row = new QHBoxLayout(nameNotes_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QString nameCaption = QStringLiteral("Name"), notesCaption = QStringLiteral("Notes");
    row->addWidget(caption(nameCaption, nameNotes_));
    row->addWidget(new InfoDot(
        QStringLiteral("A short name of your own for this binding (shown in the list)."), nameNotes_));
    name_ = field("bindingName", nameCaption, QStringLiteral("optional"), nameNotes_);
    name_->setFixedWidth(180);
    row->addWidget(name_);
    row->addSpacing(8);
    row->addWidget(caption(notesCaption, nameNotes_));
    row->addWidget(
        new InfoDot(QStringLiteral("Your own reminder about what this binding is for."), nameNotes_));
    notes_ =
        field("bindingNotes", notesCaption, QStringLiteral("e.g. “my window-management set”"), nameNotes_);
    row->addWidget(notes_, 1);

    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        writeThrough([&](EditableBinding& b) { b.name = text.toStdString(); });
    });
    connect(notes_, &QLineEdit::textEdited, this, [this](const QString& text) {
        writeThrough([&](EditableBinding& b) { b.notes = text.toStdString(); });
    });
    return nameNotes_;
}

void BindingDetailPane::setFieldServices(FieldServices services) {
    services_.emplace(services);
    shownID_.reset(); // builds the cards for the selection
    refresh();
}

void BindingDetailPane::writeThrough(const std::function<void(EditableBinding&)>& change) {
    // Dropped when the binding has gone from the list meanwhile.
    if (shownID_) {
        state_.editBinding(*shownID_, change);
    }
}

void BindingDetailPane::refresh() {
    const std::optional<Uuid>& selection = state_.selection();
    const EditableBinding* binding = selection ? state_.binding(*selection) : nullptr;
    if (binding == nullptr) {
        shownID_.reset();
        pages_->setCurrentIndex(0);
        return;
    }
    const Uuid id = binding->id;
    if (shownID_ != id) {
        // Another binding: its part starts afresh, with its current warning taken as already announced.
        shownID_ = id;
        shownTrigger_ = binding->triggerValues;
        name_->setText(qs(binding->name));
        notes_->setText(qs(binding->notes));
        state_.seedSystemWarning(id);
    } else if (shownTrigger_ != binding->triggerValues) {
        shownTrigger_ = binding->triggerValues;
        state_.triggerEdited(id); // may alert, which notifies again: re-read the binding below
    }
    if (const EditableBinding* now = state_.binding(id)) {
        show(*now);
    }
}

void BindingDetailPane::show(const EditableBinding& binding) {
    pages_->setCurrentIndex(1);
    const bool editable = !state_.isCombined();
    cards_->setEnabled(editable);
    if (services_) {
        if (detailCards_ == nullptr) {
            detailCards_ = new DetailCards(state_, schema_, *services_, binding.id);
            cards_->setWidget(detailCards_);
        } else if (detailCards_->bindingID() != binding.id) {
            detailCards_->showBinding(binding.id);
            // Like cards of its own, another binding's cards read from their top.
            cards_->ensureVisible(0, 0);
        } else {
            detailCards_->refresh();
        }
    }
    orderTabStops();
    nameNotes_->setEnabled(editable);
    setTextQuietly(*name_, qs(binding.name));
    setTextQuietly(*notes_, qs(binding.notes));
    const auto cross = state_.crossProfileNote(binding);
    strip_->setContent({
        .sentence = qs(state_.sentence(binding)),
        .disabled = !binding.enabled,
        .conflict = qsOpt(state_.conflict(binding)),
        .systemWarning = qsOpt(systemWarning(binding)),
        .crossProfile = cross ? std::optional(qs(cross->text)) : std::nullopt,
    });
    if (detailCards_ != nullptr) {
        // Rows that came or went reach the screen in one paint, and the area fits the cards now too.
        settleLayouts(*detailCards_);
        QCoreApplication::sendPostedEvents(cards_->viewport(), QEvent::LayoutRequest);
    }
}

void BindingDetailPane::orderTabStops() {
    // The cards' rows come and go with the kinds chosen: Tab follows them as they read, then the name and
    // the notes below them.
    std::vector<QWidget*> stops =
        detailCards_ != nullptr ? tabStopsInLayoutOrder(*detailCards_) : std::vector<QWidget*>{};
    stops.push_back(name_);
    stops.push_back(notes_);
    chainTabStops(stops);
}

void BindingDetailPane::showTourTarget(OnboardingTarget target) {
    if (detailCards_ == nullptr) {
        return;
    }
    for (const QWidget* part : detailCards_->findChildren<QWidget*>()) {
        if (OnboardingAnchors::markOf(*part) == target && part->isVisible()) {
            scrollToShow(*cards_, QRect(part->mapTo(detailCards_, QPoint(0, 0)), part->size()));
            return;
        }
    }
}

void BindingDetailPane::focusFirstControl() {
    const std::vector<QWidget*> stops =
        detailCards_ != nullptr ? tabStopsInLayoutOrder(*detailCards_) : std::vector<QWidget*>{name_};
    if (!stops.empty()) {
        stops.front()->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<std::string> BindingDetailPane::systemWarning(const EditableBinding& binding) const {
    if (auto mouse = state_.mouseInlineWarning(binding)) {
        return mouse;
    }
    const TriggerKind* kind = schema_.trigger(binding.triggerKind);
    if (kind == nullptr || !systemGestureConflict_) {
        return std::nullopt;
    }
    return systemGestureConflict_(kind->fromValues(binding.triggerValues));
}

} // namespace fw
