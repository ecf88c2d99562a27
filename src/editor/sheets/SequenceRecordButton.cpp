#include "editor/sheets/SequenceRecordButton.h"

#include "editor/sheets/SequenceGlyph.h"
#include "ui/FocusRing.h"
#include "ui/HoverHighlight.h"
#include "ui/HoverTip.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QFontMetrics>
#include <QPainter>

namespace fw {

namespace {

constexpr int buttonHeight = 24;
constexpr int padding = 12;
constexpr int spacing = 6;

} // namespace

SequenceRecordButton::SequenceRecordButton(QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("recordButton"));
    setFont(Theme::fontBody());
    setAutoDefault(false);
    HoverHighlight::forButton(*this, true);
    setRecording(false);
    FocusRing::followPointer(*this);
}

void SequenceRecordButton::setRecording(bool recording) {
    recording_ = recording;
    setText(recording ? QStringLiteral("Stop recording") : QStringLiteral("Start recording"));
    // A view shows every tip attached to it: the old one goes first.
    delete tip_;
    tip_ = &HoverTip::attach(
        *this, recording ? QStringLiteral("Click to finish (the keys you typed become the sequence).")
                         : QStringLiteral("Click, then type the sequence. Recording replaces the "
                                          "current list."));
    updateGeometry();
    update();
}

int SequenceRecordButton::glyphSide() const {
    return font().pixelSize() + 1;
}

const QString& SequenceRecordButton::tip() const {
    return tip_->text();
}

QSize SequenceRecordButton::sizeHint() const {
    const int label = QFontMetrics(font()).horizontalAdvance(text());
    return {label + glyphSide() + spacing + 2 * padding, buttonHeight};
}

void SequenceRecordButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = recording_ ? Theme::tangerine() : Theme::sky();
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? fill.darker(115) : fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ThemedButton::cornerRadius,
                            ThemedButton::cornerRadius);
    const QColor content = isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 166);
    const int side = glyphSide();
    const int labelWidth = QFontMetrics(font()).horizontalAdvance(text());
    const double left = (width() - (side + spacing + labelWidth)) / 2.0;
    paintSequenceGlyph(painter, recording_ ? SequenceGlyphShape::stop : SequenceGlyphShape::record,
                       QRectF(left, (height() - side) / 2.0, side, side), content);
    painter.setPen(content);
    painter.setFont(font());
    painter.drawText(QRectF(left + side + spacing, 0, labelWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    if (FocusRing::shows(*this)) {
        // White just inside the edge, as on the other filled buttons.
        FocusRing::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), ThemedButton::cornerRadius - 2,
                         Qt::white);
    }
}

} // namespace fw
