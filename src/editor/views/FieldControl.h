#pragma once

#include "editor/model/FieldValue.h"
#include "editor/views/ClipPlayer.h"
#include "editor/views/GestureVideo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace fw {

class FileDialogs;
class MenuPresenter;
class Workspace;
class Displays;
class Clock;
class DeviceRegistry;
class InputTap;
class MultitouchSource;
class TimerLoop;
class TouchCapture;

// A two-way link to one values dictionary of the binding being edited, handed in by the card. Every change
// reads the whole dictionary afresh, changes its entries and writes it back once.
struct ValuesBinding {
    std::function<FieldValues()> get;
    std::function<void(FieldValues)> set;

    void edit(const std::function<void(FieldValues&)>& change) const {
        FieldValues values = get();
        change(values);
        set(std::move(values));
    }
};

// What the field controls ask of the rest of the program. All must outlive the controls.
struct FieldServices {
    MenuPresenter& menus;
    FileDialogs& files;
    const Workspace& workspace;
    const Displays& displays;
    // The main queue, for the capture controls' time-outs, and the clock they measure them on.
    TimerLoop& timers;
    const Clock& clock;
    // The program's key code of a key pressed in the editor's windows; none for a key that has none.
    std::function<std::optional<std::int64_t>(const QKeyEvent&)> keyCode;
    // The session's clicks and keys for the capture controls, and the devices that send them.
    InputTap& inputTap;
    DeviceRegistry& devices;
    // The recogniser's capture of the next touch, for the touch device detector, and the multitouch devices
    // attached now, so that it does not wait for a touch no device can give.
    TouchCapture& touchCapture;
    MultitouchSource& touchDevices;
    // Whether touches reach the recogniser at all: not while the person has switched the program off.
    std::function<bool()> touchesHandled = [] { return true; };
    // Where the trigger card finds a gesture's demonstration clip, and what plays it.
    GestureVideoLookup gestureVideo = GestureVideo::installed;
    ClipPlayerStart playClip = ClipPlayer::installed;
};

// The control cell of a field row. It keeps no copy of the values: showValues pushes what the dictionary
// holds now, touching a widget only where its shown value differs, so typing keeps its cursor and focus.
class FieldControl : public QWidget {
public:
    // As wide as the action's kind picker with its outline, the widest a control of the action card may be:
    // a wider one makes the card need more than the narrowest editor leaves it, and the cards scroll
    // sideways.
    static constexpr int actionColumnWidth = 296;

    using QWidget::QWidget;
    virtual void showValues(const FieldValues& values) = 0;
    // The card moves on to another binding and keeps this control: nothing held for the binding shown so
    // far may carry over to the next (a capture under way ends, typed text goes with its undo history).
    // The next showValues shows the new binding's values.
    virtual void forgetBinding() {}
    // How far down from the control's top the middle of the line lies that its caption stands beside: the
    // first line a person reads (a value over its button, a chooser over its note), the middle of a control
    // of one line. Valid once the control is laid out.
    virtual int firstLineMiddle() const;
};

// Sets the text without announcing it, and only when it differs: the cursor stays where the user left it.
inline void setTextQuietly(QLineEdit& edit, const QString& text) {
    if (edit.text() == text) {
        return;
    }
    const QSignalBlocker quiet(&edit);
    edit.setText(text);
}

// Empties the field and its undo history without announcing it, so that none of one binding's text can come
// back in the field once it shows another's.
inline void forgetText(QLineEdit& edit) {
    const QSignalBlocker quiet(&edit);
    edit.setText(QString());
}

} // namespace fw
