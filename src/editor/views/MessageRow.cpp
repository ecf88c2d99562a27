/*
 * Builds the control cell of the "Show when fired" row: a switch and a Configure button side by
 * side, left-aligned with a stretch after them. Toggling the switch and clicking the button go
 * straight to the handlers the owner passed in, while show() sets both from a stored message.
 */
#include "editor/views/MessageRow.h"

#include "editor/views/RowButton.h"
#include "editor/views/Switch.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace fw {

MessageRow::MessageRow(std::function<void(bool on)> onSwitch, std::function<void()> onConfigure,
                       QWidget* parent)
    : QWidget(parent)
    , switch_(new Switch(this))
    , configure_(
          makeRowButton(QStringLiteral("Configure…"),
                        QStringLiteral("Choose the message's text, size, colors, duration and position."),
                        "configureMessage", this)) {
    setObjectName(QStringLiteral("messageRow"));
    switch_->setObjectName(QStringLiteral("messageSwitch"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    row->addWidget(configure_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The row is the connection's context object, so the handlers are disconnected once the row is
    // destroyed.
    connect(switch_, &Switch::toggled, this, std::move(onSwitch));
    connect(configure_, &QPushButton::clicked, this, std::move(onConfigure));
}

QString MessageRow::help() {
    return QStringLiteral("Briefly show a message on the screen whenever this trigger fires. Configure the "
                          "text, size, look and position.");
}

// A missing message or one with enabled set to false counts as off and hides Configure; a message
// whose enabled is unset counts as on.
void MessageRow::show(const std::optional<HUDConfig>& hud) {
    const bool on = isOn(hud);
    switch_->setOnQuietly(on);
    configure_->setVisible(on);
}

} // namespace fw
