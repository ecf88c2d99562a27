#pragma once

#include "editor/views/PopupOption.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

using PickHandler = std::function<void(const std::string& value)>;

// Where every chooser of the editor pops up its menu; tests pick in advance. Main thread.
class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;
    // Shows the options as a menu by the control that asked, those whose value equals selected checked, and
    // hands the value of a chosen entry to onPick. Returns at once; dismissing the menu calls nothing.
    virtual void present(std::vector<PopupOption> options, std::optional<std::string> selected,
                         PickHandler onPick) = 0;
};

} // namespace fw
