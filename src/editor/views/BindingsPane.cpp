/*
 * Builds the bindings tab: a card holding the filter chips, the framed table (or a load-failure
 * message in its place) and the Add, Duplicate and Remove buttons, with the binding's detail pane
 * below it. Editor signals do not redraw anything straight away; each handler only records what it
 * touched in `pending_`. The `announced` signal then calls `changed()`, which runs `refresh()`
 * until nothing is pending. `refreshRows()` patches the touched rows in place where it can and
 * rebuilds the whole table otherwise. After every resize and every refresh, `fitDetail()` resizes
 * the detail pane, and the table's geometry callback re-measures the tour rectangles and reports
 * them through the hooks.
 */
#include "editor/views/BindingsPane.h"

#include "editor/views/Card.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/FilterChip.h"
#include "editor/views/Symbols.h"
#include "editor/views/Tint.h"
#include "ui/OnboardingAnchors.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace fw {

namespace {

// The margin around the list card on all four sides; `fitDetail` adds it twice to the card's
// height, so the two must stay in step.
constexpr int cardPadding = 12;

// `chipFilters`, `chipTitles` and `chips_` are parallel, five entries each, matched by index in
// `buildChipRow` and `setCounts`; reordering one means reordering all three.
constexpr DeviceFilter chipFilters[] = {DeviceFilter::all, DeviceFilter::trackpad, DeviceFilter::magicMouse,
                                        DeviceFilter::mouse, DeviceFilter::keyboard};
constexpr const char* chipTitles[] = {"All", "Trackpad", "Magic Mouse", "Regular Mouse", "Keyboard"};

// The card lays its content out no wider than the content's preferred width; the list wants all the room
// the card has.
class WideContent final : public QWidget {
public:
    using QWidget::QWidget;
    // Asks for a width far beyond any card, so the card's own width becomes the limit; the height
    // stays what the layout asks for.
    QSize sizeHint() const override { return {QWIDGETSIZE_MAX / 4, QWidget::sizeHint().height()}; }
};

// The rounded, faintly filled frame the list sits in.
class ListFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::cardStroke(), 1));
        painter.setBrush(atOpacity(Theme::canvas(), 0.5));
        // Inset by half a pixel so the 1-pixel stroke lands on pixel centres inside the widget and
        // is not clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

BindingsPane::BindingsPane(EditorSignals& changes, const EditorSchema& schema,
                           BindingDetailPane::SystemGestureCheck systemGestureConflict, MenuPresenter& menus,
                           Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , state_(changes.state())
    , hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("bindingsPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* cardRow = new QVBoxLayout;
    cardRow->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    listCard_ = buildListCard(menus);
    cardRow->addWidget(listCard_);
    layout->addLayout(cardRow, 1);
    // Built after the list card and sharing the same state; added without stretch, because
    // `fitDetail` fixes its height.
    detail_ = new BindingDetailPane(state_, schema, std::move(systemGestureConflict), this);
    layout->addWidget(detail_);

    // What the rows, counts, buttons and the detail show, gathered over one change of the state and redrawn
    // once after it: an edit redraws the rows it touched, a selection the two rows involved.
    connect(&changes, &EditorSignals::bindingsChanged, this, [this] {
        // Read inside the handler, while the change it describes is still the latest: a whole-list
        // change marks every row, otherwise its ids are queued for an in-place update.
        const auto& change = state_.lastBindingsChange();
        pending_.allRows = pending_.allRows || change.whole;
        pending_.rows.insert(pending_.rows.end(), change.ids.begin(), change.ids.end());
    });
    connect(&changes, &EditorSignals::selectionChanged, this, [this] { pending_.selection = true; });
    // `seqContentVersionChanged` is also in the detail loop below, so it both rebuilds every row
    // and refreshes the cards.
    for (const auto signal : {&EditorSignals::filterChanged, &EditorSignals::currentProfileIDChanged,
                              &EditorSignals::profileListChanged, &EditorSignals::loadFailureChanged,
                              &EditorSignals::seqContentVersionChanged}) {
        connect(&changes, signal, this, [this] { pending_.allRows = true; });
    }
    connect(&changes, &EditorSignals::savedChanged, this, [this] { pending_.other = true; });
    // The only signal that triggers a redraw; everything recorded above waits for it, so many
    // signals cost one refresh.
    connect(&changes, &EditorSignals::announced, this, [this] { changed(); });
    // What only the detail cards show.
    for (const auto signal : {&EditorSignals::advancedChanged, &EditorSignals::highlightTriggerPickerChanged,
                              &EditorSignals::highlightActionPickerChanged, &EditorSignals::gridChanged,
                              &EditorSignals::seqContentVersionChanged}) {
        // These reach the detail pane directly and bypass `pending_`, because the list does not
        // show them.
        connect(&changes, signal, detail_, &BindingDetailPane::refresh);
    }
    // The first draw builds the table from scratch; with no rows marked, `changed()` would return
    // without doing anything.
    pending_.allRows = true;
    changed();
}

QWidget* BindingsPane::buildListCard(MenuPresenter& menus) {
    auto* content = new WideContent;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(buildChipRow());

    listFrame_ = new ListFrame(content);
    listFrame_->setObjectName(QStringLiteral("bindingsList"));
    OnboardingAnchors::mark(*listFrame_, OnboardingTarget::bindingsList);
    auto* frameLayout = new QVBoxLayout(listFrame_);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    // Every list action goes through a state operation; the rows only change when the state's
    // signals come back.
    table_ = new BindingsTable(menus,
                               {
                                   .onSelect =
                                       [this](const Uuid& id) {
                                           state_.setSelection(id);
                                           if (hooks_.bindingSelected) {
                                               hooks_.bindingSelected();
                                           }
                                       },
                                   .onToggle = [this](const Uuid& id, bool on) { state_.setEnabled(on, id); },
                                   .onDuplicate = [this](const Uuid& id) { state_.duplicate(id); },
                                   .onRemove = [this](const Uuid& id) { state_.remove(id); },
                               },
                               listFrame_);
    // The table calls this after selecting and after resizing, the two moments its first row can
    // move.
    table_->setOnGeometry([this] { updateRowRects(); });
    // The list has no header row: every pixel beyond its least rows goes to the cards below (see fitDetail).
    table_->setMinimumHeight(fewestRows * table_->verticalHeader()->defaultSectionSize() +
                             2 * table_->frameWidth());
    frameLayout->addWidget(table_);
    stack->addWidget(listFrame_, 1);
    // In the list's place while the profile cannot be read: an empty list would invite edits that can
    // never be saved over the file.
    loadFailure_ = new QLabel(content);
    loadFailure_->setObjectName(QStringLiteral("loadFailure"));
    loadFailure_->setTextFormat(Qt::PlainText);
    loadFailure_->setWordWrap(true);
    loadFailure_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    loadFailure_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    loadFailure_->setContentsMargins(12, 12, 12, 12);
    loadFailure_->setFont(Theme::fontBody());
    setTextColour(*loadFailure_, Theme::ink());
    loadFailure_->hide();
    stack->addWidget(loadFailure_, 1);
    stack->addWidget(buildButtonRow());
    auto* card =
        new Card(1, QStringLiteral("Bindings"), QStringLiteral("— what triggers what"), content, this);
    card->setObjectName(QStringLiteral("bindingsCard"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return card;
}

QWidget* BindingsPane::buildChipRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        auto* chip = new FilterChip(QString::fromLatin1(chipTitles[i]), row);
        // Each chip gets an object name of the form "chip." followed by its filter's `toString`
        // text, built from the text's data and size.
        chip->setObjectName(QStringLiteral("chip.") +
                            QString::fromUtf8(toString(chipFilters[i]).data(),
                                              static_cast<qsizetype>(toString(chipFilters[i]).size())));
        connect(chip, &QAbstractButton::clicked, this,
                [this, filter = chipFilters[i]] { state_.setFilter(filter); });
        layout->addWidget(chip);
        chips_[i] = chip;
    }
    layout->addStretch(1);
    return row;
}

QWidget* BindingsPane::buildButtonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    add_ = new ThemedButton(QStringLiteral("Add binding"), true, row);
    add_->setObjectName(QStringLiteral("addBinding"));
    OnboardingAnchors::mark(*add_, OnboardingTarget::addBinding);
    duplicate_ = new ThemedButton(QStringLiteral("Duplicate"), false, row);
    duplicate_->setObjectName(QStringLiteral("duplicateBinding"));
    remove_ = new ThemedButton(QStringLiteral("Remove"), false, row);
    remove_->setObjectName(QStringLiteral("removeBinding"));
    constexpr int symbolSide = 12;
    // The icons are drawn at the widget's device pixel ratio so they stay sharp; Duplicate gets no
    // icon.
    add_->setIcon(Symbols::pixmap(Symbol::plus, symbolSide, Qt::white, devicePixelRatioF()));
    remove_->setIcon(Symbols::pixmap(
        Symbol::minus, symbolSide, Theme::palette(Look::light).color(QPalette::Active, QPalette::ButtonText),
        devicePixelRatioF()));
    for (QPushButton* button : {add_, remove_}) {
        button->setIconSize(QSize(symbolSide, symbolSide));
    }
    // The new binding is edited next: left on the button, Space would add another one.
    connect(add_, &QAbstractButton::clicked, this, [this] {
        state_.addBinding();
        detail_->focusFirstControl();
    });
    connect(duplicate_, &QAbstractButton::clicked, this, [this] {
        // Acts only when there is a selection; `refresh` also disables these buttons whenever the
        // selection does not resolve to a binding.
        if (const auto selection = state_.selection()) {
            state_.duplicate(*selection);
        }
    });
    connect(remove_, &QAbstractButton::clicked, this, [this] {
        if (const auto selection = state_.selection()) {
            state_.remove(*selection);
        }
    });
    auto* hint = new QLabel(QStringLiteral("Select a binding to edit it below."), row);
    hint->setFont(Theme::fontCaption());
    setTextColour(*hint, atOpacity(Theme::ink(), 0.45));
    for (QWidget* widget :
         {static_cast<QWidget*>(add_), static_cast<QWidget*>(duplicate_), static_cast<QWidget*>(remove_)}) {
        layout->addWidget(widget);
    }
    layout->addStretch(1);
    layout->addWidget(hint);
    return row;
}

void BindingsPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitDetail();
}

void BindingsPane::fitDetail() {
    // `fewest` is the card at its least (with the table's three rows) plus the padding; `least`
    // adds two more rows (5 − 3). `shortCards` is 150 − 90 = 60.
    const int fewest = listCard_->minimumSizeHint().height() + 2 * cardPadding;
    const int least = fewest + (leastRows - fewestRows) * table_->verticalHeader()->defaultSectionSize();
    const int shortCards = BindingDetailPane::shortScreenCardsHeight - BindingDetailPane::leastCardsHeight;
    // Where the cards cannot show a few rows of fields beside the list's least rows, the strip's empty note
    // lines go first.
    const bool compact = height() - least < detail_->leastHeight(false) + shortCards;
    detail_->setCompact(compact);
    const int detailLeast = detail_->leastHeight(compact);
    // The same 60 pixels serve as the margin in the compact test and as the step from
    // `detailLeast` up to `detailShort`.
    detail_->setFixedHeight(detailHeightFor(height(), least, fewest, detailLeast, detailLeast + shortCards));
}

// With listAtLeastRows 300, listAtFewestRows 220, detailLeast 200 and detailShort 260: a pane of
// 800 leaves 500 ≥ 260, which is capped to 456. A pane of 520 leaves 220 < 260, and clamp(300,
// 200, 260) gives 260. A pane of 400 gives clamp(180, 200, 260) = 200.
int BindingsPane::detailHeightFor(int paneHeight, int listAtLeastRows, int listAtFewestRows, int detailLeast,
                                  int detailShort) {
    if (paneHeight - listAtLeastRows >= detailShort) {
        return std::min(paneHeight - listAtLeastRows, BindingDetailPane::fullHeight);
    }
    return std::clamp(paneHeight - listAtFewestRows, detailLeast, detailShort);
}

void BindingsPane::changed() {
    // A refresh that changes the state and announces again lands here while `refreshing_` is set
    // and returns; the loop below then sees the new pending work and runs once more.
    if (refreshing_ || !pending_.any()) {
        return;
    }
    refreshing_ = true;
    do {
        refresh();
    } while (pending_.any());
    refreshing_ = false;
}

void BindingsPane::refreshRows() {
    // `pending_` is taken and cleared before the state is read, so changes made during this
    // refresh queue up for the next pass instead of being lost.
    const Pending now = std::exchange(pending_, {});
    // The in-place path needs every named id to have a row in the state and already be in the
    // table. A binding entering or leaving the filter, or a failed `updateRows`, falls through to
    // a full rebuild.
    if (!now.allRows && !now.rows.empty()) {
        std::vector<EditorState::RowModel> rows;
        bool inPlace = true;
        for (const Uuid& id : now.rows) {
            auto row = state_.row(id);
            inPlace = inPlace && row && table_->rows().rowOf(id);
            if (!inPlace) {
                break;
            }
            rows.push_back(std::move(*row));
        }
        if (inPlace && table_->updateRows(std::move(rows))) {
            setCounts(state_.filterCounts());
            // The selection may have changed in the same batch, so it is re-applied even after a
            // pure row patch.
            table_->select(state_.selection());
            return;
        }
    }
    if (now.allRows || !now.rows.empty()) {
        EditorState::TableModel model = state_.tableModel();
        setCounts(model.counts);
        table_->update(std::move(model.rows), state_.selection());
    } else if (now.selection) {
        table_->select(state_.selection());
    }
}

void BindingsPane::setCounts(const std::map<DeviceFilter, std::size_t>& counts) {
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const auto count = counts.find(chipFilters[i]);
        // A filter missing from the map shows 0, so `setCounts({})` zeroes every chip while the
        // selected chip's highlight still follows the state.
        chips_[i]->setCount(count != counts.end() ? count->second : 0);
        chips_[i]->setSelected(state_.filter() == chipFilters[i]);
    }
}

void BindingsPane::refresh() {
    refreshRows();
    const auto& failure = state_.loadFailure();
    if (failure) {
        // The lists may still hold another version of the profile, which is not shown: nor are its counts.
        setCounts({});
    }
    // The combined view is checked first, so its tooltip wins when both it and a load failure
    // apply.
    const bool readOnly = state_.isCombined() || failure.has_value();
    const bool resolves = state_.index(state_.selection()).has_value();
    add_->setEnabled(!readOnly);
    add_->setToolTip(state_.isCombined()
                         ? QStringLiteral("The combined view is read-only — switch to a profile to edit.")
                     : failure ? QStringLiteral("This profile could not be read, so it cannot be edited.")
                               : QStringLiteral("Add a new trigger → action pair."));
    duplicate_->setEnabled(resolves && !readOnly);
    remove_->setEnabled(resolves && !readOnly);
    if (failure) {
        loadFailure_->setText(QString::fromStdString(
            *failure + "\n\nNothing of it is shown, and nothing can be saved over it, until it reads again: "
                       "fix the file, then open the editor again or choose the profile from the list."));
    }
    // On failure the message takes the place of the framed list and the detail pane; the chips and
    // buttons stay visible, with Add, Duplicate and Remove disabled.
    loadFailure_->setVisible(failure.has_value());
    listFrame_->setVisible(!failure);
    detail_->setVisible(!failure);
    detail_->refresh();
    // A compact strip grows and shrinks with its notes.
    fitDetail();
}

void BindingsPane::revealFirstRow() {
    // Scrolling moves the row, so the rectangles are measured again at once rather than waiting
    // for the geometry callback.
    if (table_->model()->rowCount() > 0) {
        table_->scrollTo(table_->model()->index(0, 0));
        updateRowRects();
    }
}

void BindingsPane::updateRowRects() {
    TableTourRects rects = table_->tourRects();
    // The table already reports rectangles in its own coordinates; this shifts them into
    // `listFrame_`'s, past the frame's 1-pixel margin.
    const QPoint offset = table_->mapTo(listFrame_, QPoint(0, 0));
    for (auto& [target, rect] : rects) {
        rect.translate(offset);
    }
    // The hook fires only on a real change, so a resize or selection that leaves the first row
    // where it was stays silent.
    if (rects == rowRects_) {
        return;
    }
    rowRects_ = std::move(rects);
    if (hooks_.rowRectsChanged) {
        hooks_.rowRectsChanged();
    }
}

} // namespace fw
