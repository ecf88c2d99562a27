#pragma once

#include "editor/views/CaptureSession.h"
#include "editor/views/FieldControl.h"
#include "engine/TouchCapture.h"

#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace fw {

class DetectButton;
class DeviceScopeRow;
class HoverTip;

// Ties a touch trigger to one trackpad or Magic Mouse: "Detect…", a three-second countdown with the hands
// off, then the next touch on a device of the trigger's kind names the device. A touch on the other kind
// says so and keeps waiting. The button, the time-out after arming or the control going away end it and keep
// the previous device. With no device of the kind attached, or the program switched off, it does not start,
// and its title says why. Below it, whether only that device counts. Main thread.
class TouchDeviceScopeField final : public FieldControl {
public:
    static constexpr int countdownSeconds = 3;
    static constexpr double timeoutSeconds = 12.0; // after arming

    TouchDeviceScopeField(ValuesBinding values, const FieldServices& services, QWidget* parent = nullptr);
    ~TouchDeviceScopeField() override;

    void showValues(const FieldValues& values) override;
    void forgetBinding() override;
    bool detecting() const { return session_.active(); }
    void start();
    void stop();

    // "Trackpad" or "Magic Mouse" for the trigger's device field; "device" for anything else.
    static std::string kindName(const FieldValues& values);
    std::string buttonTitle() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // Why Detect would wait for a touch in vain (no device of the kind, the program switched off); none when
    // a touch can come.
    std::optional<std::string> whyNoTouchCanCome() const;
    bool deviceAttached(std::optional<DeviceKind> kind) const;
    void tick();
    void arm();
    void showState();

    ValuesBinding values_;
    TouchCapture& touchCapture_;
    MultitouchSource& touchDevices_;
    std::function<bool()> touchesHandled_;
    CaptureSession session_;
    int countdown_ = 0;
    bool armed_ = false;
    std::optional<std::string> wrongKindMessage_;
    // Why the last click did not start, shown in place of "Detect…" until the next one.
    std::optional<std::string> notStarted_;
    DetectButton* button_;
    HoverTip& tip_; // names the trigger's device kind
    QVBoxLayout* column_;
    // Made again when the trigger's device kind changes, since its texts name the kind.
    DeviceScopeRow* scope_ = nullptr;
    std::string scopeKind_;
};

} // namespace fw
