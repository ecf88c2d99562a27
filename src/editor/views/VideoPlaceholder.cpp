#include "editor/views/VideoPlaceholder.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

constexpr double cornerRadius = 8;
constexpr double dashWidth = 1.5;
constexpr int stackGap = 6;

// A filled rounded screen with a play triangle cut out of it.
void paintPlaySymbol(QPainter& painter, const QRectF& box, const QColor& colour) {
    QPainterPath screen;
    screen.addRoundedRect(box, box.height() * 0.18, box.height() * 0.18);
    QPainterPath play;
    const QPointF centre = box.center();
    const double h = box.height() * 0.42;
    play.moveTo(centre.x() - h * 0.4, centre.y() - h / 2);
    play.lineTo(centre.x() + h * 0.5, centre.y());
    play.lineTo(centre.x() - h * 0.4, centre.y() + h / 2);
    play.closeSubpath();
    painter.fillPath(screen.subtracted(play), colour);
}

QFont titleFont() {
    QFont font = Theme::fontCaptionBold();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

} // namespace

VideoPlaceholder::VideoPlaceholder(const QString& name, QWidget* parent)
    : QWidget(parent)
    , name_(name) {
    setObjectName(QStringLiteral("videoPlaceholder"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setMaximumSize(boxWidth, boxHeight);
    resize(boxWidth, boxHeight);
    setAccessibleName(QStringLiteral("VIDEO HERE ") + caption());
}

QString VideoPlaceholder::caption() const {
    return QStringLiteral("“") + name_ + QStringLiteral("” demonstration");
}

void VideoPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inside =
        QRectF(rect()).adjusted(dashWidth / 2, dashWidth / 2, -dashWidth / 2, -dashWidth / 2);
    QPen dashes(atOpacity(Theme::ink(), 0.25), dashWidth);
    // Qt measures dashes in pen widths.
    dashes.setDashPattern({6 / dashWidth, 4 / dashWidth});
    painter.setPen(dashes);
    painter.setBrush(atOpacity(Theme::ink(), 0.03));
    painter.drawRoundedRect(inside, cornerRadius, cornerRadius);

    const int symbolHeight = Theme::fontIconLarge().pixelSize() > 0 ? Theme::fontIconLarge().pixelSize() : 26;
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics captionMetrics(Theme::fontCaption());
    const int stackHeight =
        symbolHeight + stackGap + titleMetrics.height() + stackGap + captionMetrics.height();
    int top = (height() - stackHeight) / 2;

    paintPlaySymbol(painter,
                    QRectF((width() - symbolHeight * 1.25) / 2, top, symbolHeight * 1.25, symbolHeight),
                    Theme::sky());
    top += symbolHeight + stackGap;
    painter.setFont(titleFont());
    painter.setPen(atOpacity(Theme::ink(), 0.55));
    painter.drawText(QRect(0, top, width(), titleMetrics.height()), Qt::AlignCenter,
                     QStringLiteral("VIDEO HERE"));
    top += titleMetrics.height() + stackGap;
    painter.setFont(Theme::fontCaption());
    painter.setPen(atOpacity(Theme::ink(), 0.4));
    // A long name wraps rather than losing letters.
    painter.drawText(QRect(4, top, width() - 8, height() - top),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption());
}

} // namespace fw
