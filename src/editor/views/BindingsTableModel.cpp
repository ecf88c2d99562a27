#include "editor/views/BindingsTableModel.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QFont>
#include <algorithm>

namespace fw {

namespace {

// What one cell shows, worked out once for every role.
struct Cell {
    QString text{};
    std::optional<QString> tooltip{};
    QColor colour{};
    bool semibold = false;
    std::optional<QColor> pill{};
    // What a screen reader says where the text is a mark, a dash or nothing: none when the text says it.
    std::optional<QString> spoken{};
};

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QColor faint() {
    return atOpacity(Theme::ink(), 0.25);
}

Cell pillOr(const std::optional<std::string>& text, const QColor& fill, const QString& missing) {
    if (!text) {
        return {.text = QStringLiteral("—"), .colour = faint(), .spoken = missing};
    }
    return {.text = qs(*text), .colour = Qt::white, .pill = fill};
}

Cell triggerCell(const EditorState::RowModel& row) {
    const QString trigger = row.triggerText ? qs(*row.triggerText) : QStringLiteral("choose a trigger…");
    QString prefix, spoken = trigger;
    QStringList notes;
    if (row.conflict) {
        prefix += QStringLiteral("⚠️ ");
        spoken += QStringLiteral(", conflict");
        notes << qs(*row.conflict);
    }
    if (row.crossProfile) {
        prefix += QStringLiteral("⧉ ");
        spoken += QStringLiteral(", also in another profile");
        notes << qs(*row.crossProfile);
    }
    Cell cell{.text = prefix + trigger, .colour = Theme::ink()};
    if (!prefix.isEmpty()) {
        cell.spoken = spoken;
    }
    if (row.overridden || !row.triggerText) {
        cell.colour = atOpacity(Theme::ink(), 0.45);
    }
    if (!notes.isEmpty()) {
        cell.tooltip = notes.join(QStringLiteral("\n\n"));
    }
    return cell;
}

Cell cellOf(const EditorState::RowModel& row, int column) {
    switch (column) {
    case BindingsTableModel::on:
        return {.colour = row.enabled ? Theme::sky() : atOpacity(Theme::ink(), 0.35),
                .spoken = row.enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled")};
    case BindingsTableModel::name:
        if (row.name.empty()) {
            return {.text = QStringLiteral("—"), .colour = faint(), .spoken = QStringLiteral("No name")};
        }
        return {.text = qs(row.name),
                .tooltip = row.notes.empty() ? std::nullopt : std::optional(qs(row.notes)),
                .colour = Theme::ink(),
                .semibold = true};
    case BindingsTableModel::device:
        return pillOr(row.devicePill, Theme::sky(), QStringLiteral("No device"));
    case BindingsTableModel::profile:
        return {.text = qs(row.sourceProfile.value_or("")),
                .colour = Qt::white,
                .pill = atOpacity(Theme::sky(), 0.75)};
    case BindingsTableModel::trigger:
        return triggerCell(row);
    case BindingsTableModel::actionName:
        return pillOr(row.actionName, Theme::ink2(), QStringLiteral("No action"));
    default:
        if (!row.actionText) {
            return {.text = QStringLiteral("choose an action…"), .colour = atOpacity(Theme::ink(), 0.45)};
        }
        return {.text = qs(*row.actionText),
                .tooltip = qs(*row.actionText),
                .colour = atOpacity(Theme::ink(), 0.55)};
    }
}

QFont cellFont(const Cell& cell) {
    if (cell.pill) {
        QFont font = Theme::fontCaptionBold();
        font.setPixelSize(10);
        return font;
    }
    QFont font = Theme::fontBody();
    font.setPixelSize(12);
    font.setWeight(cell.semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// What each column is called where a screen reader names a cell's column.
constexpr const char* columnTitles[BindingsTableModel::ColumnCount] = {
    "Enabled", "Name", "Device", "Profile", "Trigger", "Action", "What it does"};

} // namespace

BindingsTableModel::BindingsTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

bool BindingsTableModel::contentEqual(const EditorState::RowModel& a, const EditorState::RowModel& b) {
    EditorState::RowModel unselected = b;
    unselected.selected = a.selected;
    return a == unselected;
}

void BindingsTableModel::refresh(std::vector<EditorState::RowModel> next) {
    const bool sameIds = std::equal(rows_.begin(), rows_.end(), next.begin(), next.end(),
                                    [](const auto& a, const auto& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        return;
    }
    for (int r = 0; r < rowCount(); ++r) {
        const auto at = static_cast<std::size_t>(r);
        if (!contentEqual(rows_[at], next[at])) {
            rows_[at] = std::move(next[at]);
            emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
        }
    }
}

bool BindingsTableModel::replace(std::vector<EditorState::RowModel> changed) {
    std::vector<int> places;
    for (const auto& next : changed) {
        const auto at = rowOf(next.id);
        if (!at) {
            return false;
        }
        places.push_back(*at);
    }
    for (std::size_t i = 0; i < changed.size(); ++i) {
        auto& shown = rows_[static_cast<std::size_t>(places[i])];
        if (!contentEqual(shown, changed[i])) {
            shown = std::move(changed[i]);
            emit dataChanged(index(places[i], 0), index(places[i], ColumnCount - 1));
        }
    }
    return true;
}

const EditorState::RowModel* BindingsTableModel::row(int index) const {
    return index >= 0 && index < rowCount() ? &rows_[static_cast<std::size_t>(index)] : nullptr;
}

std::optional<int> BindingsTableModel::rowOf(const Uuid& id) const {
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const auto& row) { return row.id == id; });
    return found != rows_.end() ? std::optional(static_cast<int>(found - rows_.begin())) : std::nullopt;
}

bool BindingsTableModel::anyFromProfile() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const auto& row) { return row.sourceProfile.has_value(); });
}

int BindingsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BindingsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BindingsTableModel::data(const QModelIndex& index, int role) const {
    const EditorState::RowModel* shown =
        checkIndex(index, CheckIndexOption::IndexIsValid) ? row(index.row()) : nullptr;
    if (shown == nullptr) {
        return {};
    }
    if (role == EnabledRole) {
        return shown->enabled;
    }
    if (role == RowOpacityRole) {
        return index.column() == on || shown->enabled ? 1.0 : disabledOpacity;
    }
    if (role == Qt::CheckStateRole) {
        // A screen reader hears the switch as checked or not; the delegate draws it, and the list toggles it.
        return index.column() == on ? QVariant(shown->enabled ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    const Cell cell = cellOf(*shown, index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return cell.tooltip ? QVariant(*cell.tooltip) : QVariant();
    case Qt::AccessibleTextRole:
        return cell.spoken.value_or(cell.text);
    case Qt::ForegroundRole:
        return cell.colour;
    case Qt::FontRole:
        return cellFont(cell);
    case PillColourRole:
        return cell.pill ? QVariant(*cell.pill) : QVariant();
    default:
        return {};
    }
}

QVariant BindingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount) {
        return QString::fromLatin1(columnTitles[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace fw
