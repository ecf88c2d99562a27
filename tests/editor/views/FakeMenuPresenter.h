#pragma once

#include "editor/views/MenuPresenter.h"

#include <stdexcept>

namespace fw {

// Records every menu it is asked to show; a test then chooses from the last one as a user would.
class FakeMenuPresenter final : public MenuPresenter {
public:
    struct Menu {
        std::vector<PopupOption> options;
        std::optional<std::string> selected;
        PickHandler onPick;
    };

    void present(std::vector<PopupOption> options, std::optional<std::string> selected,
                 PickHandler onPick) override {
        menus.push_back({std::move(options), std::move(selected), std::move(onPick)});
    }

    // Chooses the entry with that label in the menu shown last; a disabled entry cannot be chosen.
    bool choose(const std::string& label) {
        if (menus.empty()) {
            throw std::logic_error("no menu is shown");
        }
        const Menu& menu = menus.back();
        for (const PopupOption& option : menu.options) {
            if (option.label == label && !option.separator) {
                if (option.disabled || !menu.onPick) {
                    return false;
                }
                menu.onPick(option.value);
                return true;
            }
        }
        throw std::logic_error("no entry " + label);
    }

    std::vector<Menu> menus;
};

} // namespace fw
