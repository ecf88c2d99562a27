#include "editor/views/ZoneRow.h"

#include "editor/views/GridThumbnail.h"
#include "editor/views/Tint.h"
#include "ui/HoverHighlight.h"
#include "ui/HoverTip.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace fw {

namespace {

// A button that is nothing but its face, with a hairline rounded outline drawn over whatever the face shows.
class ThumbnailButton final : public QAbstractButton {
public:
    explicit ThumbnailButton(QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("gridThumbnailButton"));
        setFixedSize(ZoneRow::thumbnailSize);
        setCursor(Qt::PointingHandCursor);
        new Outline(this);
        HoverHighlight::forButton(*this, false);
        HoverTip::attach(*this, QStringLiteral("Open the grid editor."));
    }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    class Outline final : public QWidget {
    public:
        explicit Outline(QWidget* parent)
            : QWidget(parent) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setGeometry(parent->rect());
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter.strokePath(shape, QPen(Theme::cardStroke(), 1));
        }
    };
};

} // namespace

ZoneRow::ZoneRow(OnEditGrid onEditGrid, QWidget* parent)
    : QWidget(parent)
    , button_(new ThumbnailButton(this))
    , thumbnail_(new GridThumbnail(button_))
    , warning_(new QLabel(this)) {
    thumbnail_->setGeometry(button_->rect());
    thumbnail_->lower(); // under the outline and the hover highlight
    setObjectName(QStringLiteral("zoneRow"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    warning_->setObjectName(QStringLiteral("zoneWarning"));
    warning_->setTextFormat(Qt::PlainText);
    warning_->setFont(Theme::fontCaption());
    setTextColour(*warning_, Theme::tangerine());
    warning_->hide();
    stack->addWidget(button_, 0, Qt::AlignLeft);
    stack->addWidget(warning_, 0, Qt::AlignLeft);
    connect(button_, &QAbstractButton::clicked, this, [this, onEditGrid] { onEditGrid(zone_); });
}

QString ZoneRow::help() {
    return QStringLiteral(
        "A preview of this profile's grid with the chosen zone highlighted. Click it to edit the grid.");
}

void ZoneRow::show(const GridSpec& grid, std::optional<std::int64_t> zone) {
    zone_ = zone;
    thumbnail_->show(grid, zone);
    const bool invalid = zone && !grid.hasZone(*zone);
    if (invalid) {
        warning_->setText(QStringLiteral("Zone %1 doesn't exist — this grid has %2 zones.")
                              .arg(*zone)
                              .arg(grid.zoneCount()));
    }
    warning_->setVisible(invalid);
}

} // namespace fw
