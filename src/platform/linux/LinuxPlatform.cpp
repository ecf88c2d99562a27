#include "platform/linux/LinuxPlatform.h"

namespace fw {

LinuxPlatform::LinuxPlatform(EventLog& log, std::filesystem::path defaultsFile, X11Display display)
    : display_(std::move(display))
    , accessibility_(log, display_)
    , displays_(log)
    , workspace_(processLauncher_, log, display_)
    , pointer_(log)
    , eventPoster_(log)
    , permissions_(log)
    , userDefaults_(std::move(defaultsFile), log)
    , systemPreferences_(log)
    , multitouchSource_(log)
    , inputTap_(log)
    , appleScriptRunner_(log) {}

} // namespace fw
