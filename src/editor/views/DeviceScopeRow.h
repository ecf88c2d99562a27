#pragma once

#include "editor/views/FieldControl.h"

class QPushButton;

namespace fw {

class ElidedNote;

// Whether a trigger tied to a captured device fires only on that device or on any. Without a captured
// device it shows only a hint. It never clears the device itself; only the capture controls replace it.
// It asks for the same room with a device as without, whatever the device's name: capturing one moves
// nothing around it, and a long name gives way in its middle. Main thread.
class DeviceScopeRow final : public FieldControl {
public:
    struct Texts {
        std::string anyLabel;
        std::string anyHint;
        std::string onlyTip;
        std::string anyTip;
    };
    // The keyboard scope of a key press.
    static Texts keyboardTexts();

    DeviceScopeRow(Texts texts, ValuesBinding values, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    int firstLineMiddle() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The larger of the hint's size and the choices' size with the device's name at its shortest.
    QSize withChoices(QSize hint) const;
    void fitDeviceName();

    Texts texts_;
    ValuesBinding values_;
    ElidedNote* hint_;
    QPushButton* only_;
    QPushButton* any_;
    QString deviceName_;
    // The "only" choice with nothing left of the device's name.
    int shortestOnly_ = 0;
};

} // namespace fw
