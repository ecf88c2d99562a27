#pragma once

#include "editor/views/FieldControl.h"

#include <vector>

class QButtonGroup;
class QGridLayout;

namespace fw {

class ScreenPickerField;

// Which display an action uses: the window's, the pointer's, a specific one (with the display picker
// below) or, where offered, absolute coordinates. Changing the mode keeps the chosen display, so going back
// to "Specific screen" shows it again. Nothing is stored until the user picks. The modes stand in one row
// where the field has the width for it, else two to a row, so a narrow card need not scroll sideways.
// Main thread.
class ScreenTargetField final : public FieldControl {
public:
    struct Segment {
        const char* title;
        const char* mode;
    };

    ScreenTargetField(bool includeAbsolute, ValuesBinding values, MenuPresenter& menus,
                      const Displays& displays, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;
    // As wide as one row of the modes; at the least, as wide as two to a row.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static const std::vector<Segment>& segments(bool includeAbsolute);
    // The stored mode, else the mode that applies while none is stored.
    static std::string mode(const FieldValues& values, bool includeAbsolute);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSegments(int perRow);
    // The width of the segments at that many to a row, each column as wide as its widest segment.
    int segmentsWidth(int perRow) const;

    bool includeAbsolute_;
    ValuesBinding values_;
    QButtonGroup* group_;
    QGridLayout* segmentGrid_;
    int perRow_ = 0;
    ScreenPickerField* picker_;
};

} // namespace fw
