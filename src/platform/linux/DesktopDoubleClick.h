#pragma once

#include "platform/linux/dbus/DesktopEnvironment.h"

#include <filesystem>

namespace fw {

// The double-click time the desktop's own settings give, in seconds: GNOME's mouse setting, KDE's
// DoubleClickInterval in kdeglobals (in configHome), 0.5 s where the desktop gives none.
double desktopDoubleClickInterval(DesktopFamily family, const std::filesystem::path& configHome);

} // namespace fw
