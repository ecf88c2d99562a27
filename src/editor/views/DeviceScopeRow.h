#pragma once

#include "editor/views/FieldControl.h"

class QPushButton;

namespace fw {

class ElidedNote;

// Whether a trigger tied to a captured device fires only on that device or on any. Without a captured
// device it shows only a hint. It never clears the device itself; only the capture controls replace it.
// Main thread.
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

private:
    Texts texts_;
    ValuesBinding values_;
    ElidedNote* hint_;
    QPushButton* only_;
    QPushButton* any_;
};

} // namespace fw
