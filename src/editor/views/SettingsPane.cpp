/*
 * Builds the settings tab as a scrolled, centred column of cards, each laid out by a CardGrid of
 * caption and control rows taken from the static row tables below, plus two switches and a zone
 * popup. A control's commit copies the current PalmSettings or GestureSettings from the editor
 * state, changes one field (for number rows, through a member pointer) and sets the whole struct
 * back. Each control also registers a refresher closure that reads the state back into it. refresh
 * runs every refresher and shows or hides the rows marked advanced; it runs once at the end of
 * construction and again on the palm, gesture and advanced signals. Typed numbers pass through
 * clampSetting, and an emptied field stores nullopt.
 */
#include "editor/views/SettingsPane.h"

#include "editor/model/EditorState.h"
#include "editor/views/Card.h"
#include "editor/views/EditorSignals.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/LazyPopup.h"
#include "editor/views/NumberField.h"
#include "editor/views/Switch.h"
#include "editor/views/TabStops.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace fw {

namespace {

// One number setting's fixed text and behaviour: its caption, the placeholder an empty field
// shows, the unit label beside the field, the caption's help text, whether it hides outside the
// advanced view, and the clamp range for typed values.
struct NumberRow {
    const char* label;
    const char* placeholder;
    const char* unit;
    const char* help;
    bool advanced;
    SettingsPane::Range range;
};

struct PalmRow {
    NumberRow row;
    // The optional PalmSettings field this row reads and writes; palmNumber applies it to a copy
    // of the state's palm settings.
    std::optional<double> PalmSettings::*member;
};

struct GestureRow {
    NumberRow row;
    std::optional<double> GestureSettings::*member;
};

using Range = SettingsPane::Range;

// Shown in this order under the Reject palms switch, and every one of them is advanced, so the
// palm card shows only the switch until the advanced view is on.
const std::array<PalmRow, 4> palmRows{{
    {{"Max touch size", "15", "sensor units",
      "Touches larger than this are treated as palms. Fingertips measure well under 10; palms well over.",
      true, Range::any},
     &PalmSettings::maxTouchSize},
    {{"Late arrival", "250", "ms",
      "A touch landing this long after your fingers are already down doesn't count toward gestures.", true,
      Range::any},
     &PalmSettings::lateArrivalMs},
    {{"Max group span", "0.75", "0–1 of surface",
      "A touch landing far away from your other fingers (making the group wider than this) is treated as a "
      "palm.",
      true, Range::fraction},
     &PalmSettings::maxSpan},
    {{"Size outlier ratio", "1.8", "× next largest",
      "A touch this many times bigger than your other fingers is treated as a palm.", true, Range::any},
     &PalmSettings::sizeOutlierRatio},
}};

// Of these, only Long touch hold stays visible outside the advanced view.
const std::array<GestureRow, 4> gestureRows{{
    {{"Long touch hold", "500", "ms",
      "How long fingers must rest before a Long Touch fires. Individual Long Touch bindings can override "
      "this.",
      false, Range::any},
     &GestureSettings::longTouchMs},
    {{"Trackpad top edge", "0.75", "0–1 of height",
      "A Touch Top on the trackpad counts when the tap is at or above this height. 0.75 = the top quarter; "
      "higher = a thinner strip along the very top.",
      true, Range::fraction},
     &GestureSettings::trackpadTopEdge},
    {{"Magic Mouse top edge", "0.75", "0–1 of height", "Same, for taps on the Magic Mouse surface.", true,
      Range::fraction},
     &GestureSettings::magicMouseTopEdge},
    {{"Force click pressure", "500", "sensor units",
      "How hard you must press (all fingers combined) for a Force Click to fire. A normal click measures "
      "about 160; a deep press 930 or more. Raise this if Force Clicks trigger too easily.",
      true, Range::any},
     &GestureSettings::forceClickPressure},
}};

// These write GestureSettings fields like gestureRows but go in their own card, and neither row is
// advanced.
const std::array<GestureRow, 2> repeatRows{{
    {{"Start repeating after", "400", "ms",
      "Media keys and remote buttons (like the volume or play buttons on a Bluetooth remote) do not repeat "
      "on "
      "their own the way normal keys do. When one of them has Repeat while held turned on, Fernwright "
      "repeats "
      "the action itself. This is how long the button must stay held before the repeating starts.",
      false, Range::any},
     &GestureSettings::heldRepeatDelayMs},
    {{"Repeat every", "100", "ms",
      "Once the repeating starts, the action fires again this often while the button stays held.", false,
      Range::any},
     &GestureSettings::heldRepeatIntervalMs},
}};

struct ZoneEntry {
    ZoneDetection value;
    const char* label;
    const char* name;
};
// name is the value the popup reports on a pick and is matched back to the entry; label becomes
// the popup's title.
constexpr std::array<ZoneEntry, 3> zoneEntries{{
    {ZoneDetection::center, "Window center", "center"},
    {ZoneDetection::topLeft, "Top-left corner", "topLeft"},
    {ZoneDetection::largestOverlap, "Largest overlap", "largestOverlap"},
}};

// Drops only spaces from the caption, so "Max touch size" gives "setting_Maxtouchsize"; any other
// characters stay in the name.
QString objectNameFor(const char* label) {
    QString name = QString::fromUtf8(label);
    name.remove(QLatin1Char(' '));
    return QStringLiteral("setting_") + name;
}

// A grid of label and control rows inside one card.
class CardGrid {
public:
    // The grid becomes content's layout. Column 2 holds nothing but takes all the extra width, so
    // the caption and control columns keep their natural widths at the left.
    explicit CardGrid(QWidget& content)
        : grid_(new QGridLayout(&content)) {
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setHorizontalSpacing(10);
        grid_->setVerticalSpacing(12);
        grid_->setColumnStretch(2, 1);
    }
    // Returns the row's two cells.
    std::array<QWidget*, 2> add(const char* label, const char* help, QWidget* control) {
        auto* caption =
            new FieldLabel(QString::fromUtf8(label), QString::fromUtf8(help), grid_->parentWidget());
        // Takes the row after those already added, so rows appear in the order add is called.
        const int row = grid_->rowCount();
        grid_->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        caption->lendName(*control);
        // Both cells come back so a caller can hide the whole row, which track does for advanced
        // rows.
        return {caption, control};
    }

private:
    QGridLayout* grid_;
};

// Puts the field and its unit label side by side in one widget. The field is handed back through
// the reference so the caller can register a refresher for it; commit is what the field calls with
// the typed value.
QWidget* numberCell(const NumberRow& row, NumberField*& field, NumberField::Commit commit) {
    auto* cell = new QWidget;
    cell->setObjectName(objectNameFor(row.label));
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    field = new NumberField(80, std::move(commit), cell);
    // The field gets the cell's name plus "_field", which keeps the two names distinct.
    field->setObjectName(objectNameFor(row.label) + QStringLiteral("_field"));
    field->setPlaceholderText(QString::fromUtf8(row.placeholder));
    auto* unit = new QLabel(QString::fromUtf8(row.unit), cell);
    unit->setFont(Theme::fontCaption());
    setTextColour(*unit, atOpacity(Theme::ink(), 0.45));
    line->addWidget(field);
    line->addWidget(unit);
    return cell;
}

} // namespace

// Fraction rows are held to 0…1 and all others to plus or minus the largest float, e.g. 1.2 in a
// top-edge row becomes 1.0 and 1e40 in a pressure row becomes about 3.4e38.
double SettingsPane::clampSetting(double value, Range range) {
    if (range == Range::fraction) {
        return std::clamp(value, 0.0, 1.0);
    }
    constexpr double largest = std::numeric_limits<float>::max();
    return std::clamp(value, -largest, largest);
}

SettingsPane::SettingsPane(EditorSignals& changes, MenuPresenter& menus, QWidget* parent)
    : QScrollArea(parent)
    , state_(changes.state()) {
    setObjectName(QStringLiteral("settingsPane"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::canvas());
    page->setPalette(palette);
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(14, 14, 14, 14);
    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    auto* columnHolder = new QWidget(page);
    // The two side stretches of factor 1 against the column's factor 100 let the column take
    // nearly all the width up to 620 pixels, then keep it centred.
    columnHolder->setMaximumWidth(620);
    columnHolder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    outer->addWidget(columnHolder, 100);
    outer->addStretch(1);

    // Appends a titled Card to the column and returns its content widget for a CardGrid to fill;
    // cards appear in the order this is called.
    const auto card = [&](const char* title, const char* subtitle) {
        auto* content = new QWidget;
        column->addWidget(
            new Card(std::nullopt, QString::fromUtf8(title), QString::fromUtf8(subtitle), content));
        return content;
    };
    // Keeps both cells of an advanced row so refresh can toggle them with the advanced view.
    const auto track = [this](bool advanced, std::array<QWidget*, 2> cells) {
        if (advanced) {
            advancedRows_.insert(advancedRows_.end(), cells.begin(), cells.end());
        }
    };
    // read and write are per-row closures. A non-empty commit is clamped to the row's range before
    // write, and an empty one writes nullopt so the engine's default applies. The refresher puts
    // read()'s value back into the field.
    const auto numberRow = [&](CardGrid& grid, const NumberRow& row, auto read, auto write) {
        NumberField* field = nullptr;
        QWidget* cell = numberCell(row, field, [write, range = row.range](std::optional<double> number) {
            write(number ? std::optional(clampSetting(*number, range)) : std::nullopt);
        });
        track(row.advanced, grid.add(row.label, row.help, cell));
        refreshers_.push_back([field, read] { field->showNumber(read()); });
    };
    const auto switchRow = [&](CardGrid& grid, const char* label, const char* help, auto read, auto write) {
        auto* toggle = new Switch;
        toggle->setObjectName(objectNameFor(label));
        // toggled fires only on a user flip, because the refresher below sets the switch with
        // setOnQuietly and so never writes back into the state.
        connect(toggle, &Switch::toggled, this, write);
        grid.add(label, help, toggle);
        refreshers_.push_back([toggle, read] { toggle->setOnQuietly(read()); });
    };
    const auto palmNumber = [&](CardGrid& grid, const PalmRow& row) {
        numberRow(
            grid, row.row, [this, m = row.member] { return state_.palm().*m; },
            [this, m = row.member](std::optional<double> value) {
                // Copying the whole struct and setting it back keeps the other palm fields as they
                // were.
                PalmSettings palm = state_.palm();
                palm.*m = value;
                state_.setPalm(palm);
            });
    };
    const auto gestureNumber = [&](CardGrid& grid, const GestureRow& row) {
        numberRow(
            grid, row.row, [this, m = row.member] { return state_.gestures().*m; },
            [this, m = row.member](std::optional<double> value) {
                GestureSettings gestures = state_.gestures();
                gestures.*m = value;
                state_.setGestures(gestures);
            });
    };

    CardGrid palmGrid(*card("Palm rejection", "accidental touches"));
    switchRow(
        palmGrid, "Reject palms", "Ignores palm contacts while you scroll or rest your hand on the trackpad.",
        [this] { return state_.palm().enabled.value_or(true); },
        [this](bool on) {
            PalmSettings palm = state_.palm();
            // An absent value reads as on, so turning it on stores nullopt and only off is written
            // out as false.
            palm.enabled = on ? std::nullopt : std::optional(false);
            state_.setPalm(palm);
        });
    for (const PalmRow& row : palmRows) {
        palmNumber(palmGrid, row);
    }

    CardGrid gestureGrid(*card("Gestures", "long touch & touch-top zones"));
    for (const GestureRow& row : gestureRows) {
        gestureNumber(gestureGrid, row);
    }

    CardGrid repeatGrid(*card("Repeat while held", "media keys and remotes"));
    for (const GestureRow& row : repeatRows) {
        gestureNumber(repeatGrid, row);
    }
    switchRow(
        repeatGrid, "Also use for normal keyboards",
        "Normal keyboard keys already repeat on their own, following the key repeat speed in System "
        "Settings. "
        "Turn this on to make their Repeat while held bindings use the timings above instead.",
        [this] { return state_.gestures().heldRepeatOnKeyboards.value_or(false); },
        [this](bool on) {
            GestureSettings gestures = state_.gestures();
            // The reverse of the palm switch: absent reads as off, so only on is stored, as true.
            gestures.heldRepeatOnKeyboards = on ? std::optional(true) : std::nullopt;
            state_.setGestures(gestures);
        });

    auto* gridContent = card("Window grid", "— zone detection");
    // The content's parent widget goes into advancedRows_, so the whole Window grid card hides
    // outside the advanced view rather than a single row.
    advancedRows_.push_back(gridContent->parentWidget());
    CardGrid zoneGrid(*gridContent);
    auto* zone = new LazyPopup(menus, 160);
    zone->setObjectName(QStringLiteral("setting_DetectZoneBy"));
    std::vector<PopupOption> entries;
    for (const ZoneEntry& entry : zoneEntries) {
        entries.push_back({entry.name, entry.label, false});
    }
    zone->setOptions(std::move(entries));
    // The picked name is looked up in zoneEntries; a name not found there leaves the state
    // unchanged.
    zone->setOnPick([this](const std::string& value) {
        const auto found =
            std::ranges::find(zoneEntries, value, [](const ZoneEntry& e) { return std::string(e.name); });
        if (found != zoneEntries.end()) {
            GestureSettings gestures = state_.gestures();
            gestures.zoneDetection = found->value;
            state_.setGestures(gestures);
        }
    });
    zoneGrid.add(
        "Detect zone by",
        "How “move window to grid zone” actions decide which zone the window is currently in. Window "
        "center is recommended.",
        zone);
    refreshers_.push_back([this, zone] {
        // An absent setting shows as Window center.
        const ZoneDetection current = state_.gestures().zoneDetection.value_or(ZoneDetection::center);
        const auto found = std::ranges::find(zoneEntries, current, &ZoneEntry::value);
        zone->setTitle(QString::fromUtf8(found->label));
        zone->setSelectedValue(std::string(found->name));
    });

    column->addStretch(1);
    setWidget(page);
    // Any of the three signals reruns every refresher and the advanced visibility.
    for (const auto signal :
         {&EditorSignals::palmChanged, &EditorSignals::gesturesChanged, &EditorSignals::advancedChanged}) {
        connect(&changes, signal, this, [this] { refresh(); });
    }
    // Fills each control from the state before the pane is first shown.
    refresh();
}

// Walks the page's layouts in order, so hidden advanced rows are passed over; returns null when no
// tab stop is found.
QWidget* SettingsPane::firstControl() const {
    const std::vector<QWidget*> stops = tabStopsInLayoutOrder(*widget());
    return stops.empty() ? nullptr : stops.front();
}

void SettingsPane::refresh() {
    // Refreshers run before the visibility pass, so rows are filled with current values before
    // being shown.
    for (const auto& refresher : refreshers_) {
        refresher();
    }
    for (QWidget* row : advancedRows_) {
        row->setVisible(state_.advanced());
    }
}

} // namespace fw
