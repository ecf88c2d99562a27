#include "editor/sheets/SequenceTimingRow.h"

#include "editor/sheets/SheetLabel.h"
#include "editor/views/Tint.h"
#include "ui/InfoDot.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <cmath>

namespace fw {

namespace {

// The slider counts in milliseconds.
int milliseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

// A label that fades with its row while a recording runs.
QLabel* fadingLabel(const QString& text, const QFont& font, double opacity, QWidget* parent) {
    QLabel* made = sheetLabel(text, font, atOpacity(Theme::ink(), opacity), parent);
    QPalette palette = made->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, atOpacity(Theme::ink(), opacity * 0.5));
    made->setPalette(palette);
    return made;
}

} // namespace

SequenceTimingRow::SequenceTimingRow(const Limit& limit, double value, std::function<void(double)> changed,
                                     QWidget* parent)
    : QWidget(parent)
    , value_(value) {
    setObjectName(QStringLiteral("timing:") + limit.key);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* caption = new QWidget(this);
    caption->setFixedWidth(110);
    auto* captionLine = new QHBoxLayout(caption);
    captionLine->setContentsMargins(0, 0, 0, 0);
    captionLine->setSpacing(4);
    captionLine->addStretch(1);
    captionLine->addWidget(fadingLabel(limit.label, Theme::fontBody(), 0.85, caption));
    captionLine->addWidget(new InfoDot(limit.help, caption));
    line->addWidget(caption);

    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(limit.key + QStringLiteral("Slider"));
    slider->setFixedWidth(220);
    slider->setRange(milliseconds(limit.minimum), milliseconds(limit.maximum));
    // An arrow key moves by the hundredth the row shows, Page Up and Down by a tenth; a millisecond a
    // press would change nothing a person can see.
    slider->setSingleStep(10);
    slider->setPageStep(100);
    {
        // A stored value outside the range shows at the nearest end but stays as it is until the user moves
        // the slider.
        const QSignalBlocker quiet(slider);
        slider->setValue(milliseconds(value));
    }
    line->addWidget(slider);
    shown_ = fadingLabel(QString(), Theme::fontMonoSmall(), 0.6, this);
    shown_->setObjectName(limit.key + QStringLiteral("Value"));
    show(value);
    connect(slider, &QSlider::valueChanged, this, [this, changed = std::move(changed)](int ms) {
        show(ms / 1000.0);
        changed(value_);
    });
    line->addWidget(shown_);
    line->addStretch(1);
}

void SequenceTimingRow::show(double value) {
    value_ = value;
    shown_->setText(QString::asprintf("%.2f s", value));
}

} // namespace fw
