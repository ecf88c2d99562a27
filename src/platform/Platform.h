#pragma once

#include "platform/Accessibility.h"
#include "platform/DesktopCommands.h"
#include "platform/DeviceRegistry.h"
#include "platform/Displays.h"
#include "platform/EventPoster.h"
#include "platform/InputTap.h"
#include "platform/MultitouchSource.h"
#include "platform/Permissions.h"
#include "platform/Pointer.h"
#include "platform/ProcessLauncher.h"
#include "platform/SystemPreferences.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

namespace fw {

// One of each operating-system service. The composition root builds one and hands it down; tests hand down
// a FakeDesktop. A new service is one more accessor here.
class Platform {
public:
    virtual ~Platform() = default;
    virtual Accessibility& accessibility() = 0;
    virtual Displays& displays() = 0;
    virtual Workspace& workspace() = 0;
    virtual Pointer& pointer() = 0;
    virtual EventPoster& eventPoster() = 0;
    virtual ProcessLauncher& processLauncher() = 0;
    virtual Permissions& permissions() = 0;
    virtual UserDefaults& userDefaults() = 0;
    virtual SystemPreferences& systemPreferences() = 0;
    virtual MultitouchSource& multitouchSource() = 0;
    virtual DeviceRegistry& deviceRegistry() = 0;
    virtual InputTap& inputTap() = 0;
    virtual DesktopCommands& desktopCommands() = 0;
};

} // namespace fw
