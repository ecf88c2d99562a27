#pragma once

#include <functional>

namespace fw {

// What the settings window's controls do, carried out by its controller. Main thread.
struct SettingsActions {
    std::function<void(bool)> toggleEnabled;
    std::function<void(bool)> toggleLogin;
    std::function<void()> fixAccessibility;
    std::function<void()> openEditor;
    std::function<void()> openFolder;
    std::function<void()> reloadProfile;
    std::function<void(bool)> setRawTouches;
    std::function<void()> quit;
    std::function<void()> giveFeedback;
    std::function<void(bool)> setAutoUpdates;
    std::function<void()> checkForUpdates;
};

} // namespace fw
