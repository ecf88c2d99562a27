#pragma once

#include "base/TimerLoop.h"
#include "editor/views/FieldControl.h"
#include "engine/CapturePause.h"

#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace fw {

// Records the key of a key press or of a posted key: "Record", then one key pressed in the editor's windows,
// stored with the modifiers held and the keyboard that sent it. While it records the key engine is paused so
// that a bound key reaches the editor. A click, "Cancel", the time-out or the control going away end it and
// keep the previous key. Main thread.
class KeyCaptureField final : public FieldControl {
public:
    static constexpr double timeoutSeconds = 5.0;
    // A start this soon after a stop is refused: the click on "Cancel" already stopped the recording.
    static constexpr double restartGuardSeconds = 0.3;

    KeyCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                    QWidget* parent = nullptr);
    ~KeyCaptureField() override;

    void showValues(const FieldValues& values) override;
    bool recording() const { return pause_.has_value(); }
    void start();
    void stop();

    static std::string display(const FieldValues& values, const std::string& key, bool recording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void capture(std::int64_t code, Qt::KeyboardModifiers modifiers);
    void showState();

    std::string key_;
    ValuesBinding values_;
    TimerLoop& timers_;
    const Clock& clock_;
    std::function<std::optional<std::int64_t>(const QKeyEvent&)> keyCode_;
    std::optional<CapturePause> pause_;
    std::optional<TimerId> timeout_;
    std::optional<double> lastStop_;
    // Bumped by every stop: a time-out scheduled for an earlier recording finds it changed and does nothing.
    std::uint64_t generation_ = 0;
    QLabel* text_;
    QPushButton* button_;
};

} // namespace fw
