#pragma once

#include "actions/Screens.h"
#include "editor/views/FieldControl.h"
#include "editor/views/PopupOption.h"

#include <vector>

class QLabel;

namespace fw {

class LazyPopup;

// One specific display, chosen among those connected now. A saved display that is not connected keeps its
// name as the title, ends the menu marked " (not connected)" and is warned about; the list is read again
// whenever the picker is shown. Displays match by vendor, model and serial, never by name. Main thread.
class ScreenPickerField final : public FieldControl {
public:
    ScreenPickerField(ValuesBinding values, MenuPresenter& menus, const Displays& displays,
                      QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

    static std::vector<PopupOption> popupOptions(const std::optional<ScreenRef>& saved,
                                                 const std::vector<Screens::Live>& connected);
    static bool isConnected(const std::optional<ScreenRef>& saved,
                            const std::vector<Screens::Live>& connected);
    static std::string title(const std::optional<ScreenRef>& saved);
    // The picked display from the list; a value no connected display has (the saved one) changes nothing.
    static void pick(FieldValues& values, const std::string& matchKey,
                     const std::vector<Screens::Live>& connected);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ValuesBinding values_;
    Screens screens_;
    std::vector<Screens::Live> connected_;
    LazyPopup* popup_;
    QLabel* warning_;
};

} // namespace fw
