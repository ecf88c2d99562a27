#pragma once

#include "editor/views/CaptureSession.h"
#include "editor/views/FieldControl.h"
#include "platform/InputTap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace fw {

// Records the key of a key press or of a posted key: "Record", then one key pressed in the editor's windows,
// stored with the modifiers held and the keyboard that sent it. While it records the key engine is paused so
// that a bound key reaches the editor, and a listen-only tap names the keyboard of each key pressed. A click,
// "Cancel", the time-out or the control going away end it and keep the previous key. A chord the desktop
// keeps for itself (a window manager's grab, as openbox's Ctrl+Alt+arrows) never reaches the editor's window,
// but the tap hears it: pressed while the editor is in front, it is recorded from the tap, and a note under
// the key says that the desktop acts on it too. Main thread.
class KeyCaptureField final : public FieldControl {
public:
    static constexpr double timeoutSeconds = 5.0;
    // A start this soon after a stop is refused: the click on "Cancel" already stopped the recording.
    static constexpr double restartGuardSeconds = 0.3;
    // The editor's window and the tap hear of a key separately; a key the tap has not reported yet is held
    // this long for it before it is stored without a keyboard.
    static constexpr double senderWaitSeconds = 0.2;
    // A key the tap heard is held this long for the editor's window to receive it before it is taken for
    // one the desktop kept: a busy machine may hand the window its keys late.
    static constexpr double windowWaitSeconds = 0.5;
    static constexpr const char* desktopKeepsNote = "The desktop keeps this key for itself: the binding "
                                                    "fires, but the desktop acts on it too (it is seen "
                                                    "but never swallowed).";

    KeyCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                    QWidget* parent = nullptr);
    ~KeyCaptureField() override;

    void showValues(const FieldValues& values) override;
    void forgetBinding() override;
    bool recording() const { return session_.active(); }
    void start();
    void stop();

    static std::string display(const FieldValues& values, const std::string& key, bool recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Pressed {
        std::int64_t code = 0;
        Qt::KeyboardModifiers modifiers;
    };

    void capture(const Pressed& pressed);
    void noteSender(const InputEvent& event);
    // A key the tap heard that the editor's window may never receive.
    void awaitWindow(const InputEvent& event);
    void store(const Pressed& pressed, std::uint64_t senderID);
    void showState();

    std::string key_;
    ValuesBinding values_;
    TimerLoop& timers_;
    const Clock& clock_;
    std::function<std::optional<std::int64_t>(const QKeyEvent&)> keyCode_;
    InputTap& inputTap_;
    DeviceRegistry& devices_;
    CaptureSession session_;
    std::unique_ptr<InputTap::Handle> senderTap_;
    // The sender of the latest press of each key code the tap reported during this recording.
    std::map<std::int64_t, std::uint64_t> senders_;
    // A key the editor received before the tap reported it.
    std::optional<Pressed> waiting_;
    // A key the tap reported that the editor has not received, with its keyboard.
    std::optional<std::pair<Pressed, std::uint64_t>> unseen_;
    // The key last recorded from the tap alone, while the field shows it.
    std::optional<std::int64_t> keptByDesktop_;
    std::optional<double> lastStop_;
    QLabel* text_;
    QPushButton* button_;
    QLabel* note_;
};

} // namespace fw
