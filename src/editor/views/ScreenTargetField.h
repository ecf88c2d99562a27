#pragma once

#include "editor/views/FieldControl.h"

#include <vector>

class QButtonGroup;

namespace fw {

class ScreenPickerField;

// Which display an action uses: the window's, the pointer's, a specific one (with the display picker
// below) or, where offered, absolute coordinates. Changing the mode keeps the chosen display, so going back
// to "Specific screen" shows it again. Nothing is stored until the user picks. Main thread.
class ScreenTargetField final : public FieldControl {
public:
    struct Segment {
        const char* title;
        const char* mode;
    };

    ScreenTargetField(bool includeAbsolute, ValuesBinding values, MenuPresenter& menus,
                      const Displays& displays, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

    static const std::vector<Segment>& segments(bool includeAbsolute);
    // The stored mode, else the mode that applies while none is stored.
    static std::string mode(const FieldValues& values, bool includeAbsolute);

private:
    bool includeAbsolute_;
    ValuesBinding values_;
    QButtonGroup* group_;
    ScreenPickerField* picker_;
};

} // namespace fw
