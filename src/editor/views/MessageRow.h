#pragma once

#include "profiles/HUDConfig.h"

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace fw {

class Switch;

// The control cell of an action's "Show when fired" row: a switch for the binding's on-screen message and,
// while it is on, the button that opens the message editor. Switching off keeps the message's settings, so
// switching on again brings them back. Main thread.
class MessageRow final : public QWidget {
public:
    MessageRow(std::function<void(bool on)> onSwitch, std::function<void()> onConfigure,
               QWidget* parent = nullptr);

    static QString caption() { return QStringLiteral("Show when fired"); }
    static QString help();
    // A message that is there and not explicitly disabled is on.
    static bool isOn(const std::optional<HUDConfig>& hud) { return hud && hud->enabled.value_or(true); }

    void show(const std::optional<HUDConfig>& hud);

    Switch& toggle() const { return *switch_; }
    QPushButton& configureButton() const { return *configure_; }

private:
    Switch* switch_;
    QPushButton* configure_;
};

} // namespace fw
