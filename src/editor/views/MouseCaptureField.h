#pragma once

#include "editor/views/CaptureSession.h"
#include "editor/views/FieldControl.h"
#include "platform/InputTap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QLabel;

namespace fw {

class DetectButton;
class DeviceScopeRow;

// Detects the button of a mouse-click trigger: "Detect…", then the next press of a button on any mouse,
// anywhere in the session, is swallowed and stored with the mouse that sent it. The mouse engine is paused
// meanwhile so that a bound button does not fire. Escape in the editor, the time-out or the control going
// away end it and keep the previous button. Below it, whether only that mouse counts. Main thread.
class MouseCaptureField final : public FieldControl {
public:
    static constexpr double timeoutSeconds = 6.0;
    // The buttons (0 left, 1 right, 2 middle, then the side buttons) whose presses the detector claims from
    // the system where presses must be claimed in advance, with any modifiers held.
    static constexpr std::int64_t claimedButtons = 16;

    static InputTap::Swallowable swallowable();

    MouseCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                      QWidget* parent = nullptr);
    ~MouseCaptureField() override;

    void showValues(const FieldValues& values) override;
    void forgetBinding() override;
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
    CaptureSession session_;
    std::unique_ptr<InputTap::Handle> tap_;
    QLabel* label_;
    DetectButton* button_;
    DeviceScopeRow* scope_;
};

} // namespace fw
