#pragma once

#include "profiles/GridSpec.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace fw {

class GridThumbnail;

// The control cell of a zone action's "Grid" row: a clickable thumbnail of the profile's grid with the
// chosen zone highlighted, and a warning under it when the zone is not in the grid. It only warns: the
// stored zone stays as it is. Main thread.
class ZoneRow final : public QWidget {
public:
    static constexpr QSize thumbnailSize{132, 84};
    // Called with the zone shown highlighted, none when the action has no zone.
    using OnEditGrid = std::function<void(std::optional<std::int64_t> zone)>;

    explicit ZoneRow(OnEditGrid onEditGrid, QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Grid"); }
    static QString help();

    void show(const GridSpec& grid, std::optional<std::int64_t> zone);

    QAbstractButton& button() const { return *button_; }
    GridThumbnail& thumbnail() const { return *thumbnail_; }
    // Hidden while the zone is in the grid or there is none.
    const QLabel& warning() const { return *warning_; }

private:
    QAbstractButton* button_;
    GridThumbnail* thumbnail_;
    QLabel* warning_;
    std::optional<std::int64_t> zone_;
};

} // namespace fw
