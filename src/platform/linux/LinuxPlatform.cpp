#include "platform/linux/LinuxPlatform.h"

namespace fw {

LinuxPlatform::LinuxPlatform(EventLog& log, Executor& mainQueue, std::filesystem::path defaultsFile,
                             X11Display display)
    : display_(std::move(display))
    , displays_(log, display_)
    , accessibility_(log, display_, mainQueue, displays_)
    , workspace_(processLauncher_, log, display_)
    , pointer_(log, display_, displays_)
    , eventPoster_(log, display_, postedInput_)
    , permissions_(log, display_)
    , userDefaults_(std::move(defaultsFile), log)
    , systemPreferences_(log, display_)
    , multitouchSource_(log)
    , inputTap_(log, display_, postedInput_)
    , desktopCommands_(processLauncher_, display_, DesktopSession::ofProcess()) {}

} // namespace fw
