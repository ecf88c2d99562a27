#pragma once

#include "app/MenuModel.h"

namespace fw {

// What an item of the status menu does when chosen.
enum class StatusCommand { about, toggleEngine, settings, editor, configFolder, quit };

using StatusMenuEntry = MenuEntry<StatusCommand>;
using StatusMenuSeparator = MenuSeparator;
using StatusMenuItem = MenuItem<StatusCommand>;
using StatusMenu = MenuItems<StatusCommand>;

} // namespace fw
