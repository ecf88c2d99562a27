#pragma once

#include "base/TimerLoop.h"
#include "editor/views/FieldControl.h"
#include "engine/CapturePause.h"
#include "platform/InputTap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace fw {

class DeviceScopeRow;

// Detects the button of a mouse-click trigger: "Detect…", then the next press of a button on any mouse,
// anywhere in the session, is swallowed and stored with the mouse that sent it. The mouse engine is paused
// meanwhile so that a bound button does not fire. Escape in the editor, the time-out or the control going
// away end it and keep the previous button. Below it, whether only that mouse counts. Main thread.
class MouseCaptureField final : public FieldControl {
public:
    static constexpr double timeoutSeconds = 6.0;

    MouseCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                      QWidget* parent = nullptr);
    ~MouseCaptureField() override;

    void showValues(const FieldValues& values) override;
    bool detecting() const { return tap_ != nullptr; }
    void start();
    void stop();

    static std::string buttonLabel(const FieldValues& values, const std::string& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool onTapEvent(const InputEvent& event);
    void store(std::int64_t button, std::uint64_t senderID);
    void showState();

    std::string key_;
    ValuesBinding values_;
    TimerLoop& timers_;
    InputTap& inputTap_;
    DeviceRegistry& devices_;
    std::optional<CapturePause> pause_;
    std::unique_ptr<InputTap::Handle> tap_;
    std::optional<TimerId> timeout_;
    // Bumped by every stop: a click queued for an earlier detection finds it changed and is dropped.
    std::uint64_t generation_ = 0;
    QLabel* label_;
    QPushButton* button_;
    DeviceScopeRow* scope_;
};

} // namespace fw
