/*
 * Shows a row that, once the field values hold a captured device, lets the person choose between
 * firing on that device only and firing on any device; before a capture it shows only a wrapping
 * hint. Clicking a choice edits the bound values, which come back through showValues to re-tint
 * the two buttons. The size hints reserve room for both choices with the device name fully elided.
 * fitDeviceName, run on each new value and each resize, then shortens the name in its middle to
 * the width the row actually has.
 */
#include "editor/views/DeviceScopeRow.h"

#include "editor/model/DeviceValues.h"
#include "editor/views/ElidedNote.h"
#include "editor/views/Tint.h"
#include "ui/HoverHighlight.h"
#include "ui/HoverTip.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

namespace fw {

namespace {

// The hint note's widest extent in pixels, passed to the ElidedNote together with its two-line
// limit.
constexpr int hintWidest = 480;

// A flat small-font button with hover highlight and the given tip; the caller sets its text.
QPushButton* choice(const std::string& tip, const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setFont(Theme::fontSmall());
    HoverHighlight::forButton(*button, false);
    HoverTip::attach(*button, QString::fromStdString(tip));
    return button;
}

QString onlyTitle(const QString& name) {
    return QStringLiteral("Only “") + name + QStringLiteral("”");
}

// A selected choice is drawn in sky and an unselected one in ink at 40% opacity; the state is also
// stored as the dynamic property "selected".
void showSelected(QPushButton& button, bool selected) {
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, selected ? Theme::sky() : atOpacity(Theme::ink(), 0.4));
    button.setPalette(palette);
    button.setProperty("selected", selected);
}

} // namespace

// In the order of Texts: anyLabel, anyHint, onlyTip, anyTip.
DeviceScopeRow::Texts DeviceScopeRow::keyboardTexts() {
    return {"Any keyboard", "Any keyboard — Record the key to capture which one you used",
            "Fire only when THIS keyboard presses the key.",
            "Fire no matter which keyboard presses the key."};
}

DeviceScopeRow::DeviceScopeRow(Texts texts, ValuesBinding values, QWidget* parent)
    : FieldControl(parent)
    , texts_(std::move(texts))
    , values_(std::move(values))
    // The longest text of its card: in a crowded card it wraps and gives way first.
    , hint_(new ElidedNote(QString::fromStdString(texts_.anyHint), Theme::fontCaption(),
                           atOpacity(Theme::ink(), 0.5), 2, hintWidest, this))
    , only_(choice(texts_.onlyTip, "scopeOnly", this))
    , any_(choice(texts_.anyTip, "scopeAny", this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    hint_->setObjectName(QStringLiteral("scopeHint"));
    any_->setText(QString::fromStdString(texts_.anyLabel));
    // Measured with an ellipsis in place of the name, this is the narrowest the "only" choice can
    // be, and the size hints use it whatever name is later recorded.
    only_->setText(onlyTitle(QStringLiteral("…")));
    shortestOnly_ = only_->sizeHint().width();
    // Packed to the left at their natural widths while there is room; the note alone gives way when not.
    row->setAlignment(Qt::AlignLeft);
    row->addWidget(hint_, 0, Qt::AlignVCenter);
    row->addWidget(only_, 0, Qt::AlignVCenter);
    row->addWidget(any_, 0, Qt::AlignVCenter);
    connect(only_, &QPushButton::clicked, this, [this] {
        // The key is removed rather than set to false; showValues reads an absent key as false, so
        // "only" becomes selected.
        values_.edit([](FieldValues& v) { setOrRemove<bool>(v, DeviceKeys::anyDevice, std::nullopt); });
    });
    connect(any_, &QPushButton::clicked, this, [this] {
        values_.edit(
            [](FieldValues& v) { v.insert_or_assign(std::string(DeviceKeys::anyDevice), FieldValue(true)); });
    });
    showValues(values_.get());
}

void DeviceScopeRow::showValues(const FieldValues& values) {
    // Without a captured device, both choices are hidden and nothing else is updated.
    const bool captured = capturedMouseDeviceRef(values).has_value();
    hint_->setVisible(!captured);
    only_->setVisible(captured);
    any_->setVisible(captured);
    if (!captured) {
        return;
    }
    // An absent anyDevice value counts as "only this device".
    const bool any = boolValue(values, DeviceKeys::anyDevice).value_or(false);
    deviceName_ = QString::fromStdString(recordedDeviceName(values));
    fitDeviceName();
    showSelected(*only_, !any);
    showSelected(*any_, any);
}

// The note may run to a second line; the caption stands beside its first.
int DeviceScopeRow::firstLineMiddle() const {
    return hint_->isHidden() ? FieldControl::firstLineMiddle() : hint_->y() + hint_->firstLineMiddle();
}

QSize DeviceScopeRow::withChoices(QSize hint) const {
    const int spacing = layout()->spacing();
    // Example: with shortestOnly_ 90, spacing 8 and the "any" button 110 wide, the row asks for at
    // least 208 pixels, even when the hint alone is narrower.
    return {std::max(hint.width(), shortestOnly_ + spacing + any_->sizeHint().width()),
            std::max({hint.height(), only_->sizeHint().height(), any_->sizeHint().height()})};
}

QSize DeviceScopeRow::sizeHint() const {
    return withChoices(hint_->sizeHint());
}

QSize DeviceScopeRow::minimumSizeHint() const {
    return withChoices(hint_->minimumSizeHint());
}

void DeviceScopeRow::resizeEvent(QResizeEvent* event) {
    FieldControl::resizeEvent(event);
    fitDeviceName();
}

void DeviceScopeRow::fitDeviceName() {
    // The full name goes back first, so widening the row lets a name that was elided earlier grow
    // again.
    only_->setText(onlyTitle(deviceName_));
    const int room = width() - layout()->spacing() - any_->sizeHint().width();
    // Room is the row's width less the spacing and the "any" button; excess is how far the full
    // title overflows it.
    const int excess = only_->sizeHint().width() - room;
    if (excess > 0) {
        const QFontMetrics metrics(only_->font());
        // Example: a name 200 pixels wide with an excess of 50 is elided to 150 pixels, keeping
        // both of its ends; the clamp at zero leaves only the ellipsis when the row is narrower
        // still.
        const int nameRoom = std::max(0, metrics.horizontalAdvance(deviceName_) - excess);
        only_->setText(onlyTitle(metrics.elidedText(deviceName_, Qt::ElideMiddle, nameRoom)));
    }
}

} // namespace fw
