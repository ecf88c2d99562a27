#pragma once

#include "actions/Actions.h"
#include "app/log/EventLog.h"
#include "engine/Recognizer.h"
#include "engine/SystemGestures.h"
#include "platform/Platform.h"
#include "profiles/ConfigPaths.h"
#include "profiles/DeviceKind.h"
#include "profiles/ProfileBinding.h"
#include "profiles/ProfileStore.h"

#include <vector>

namespace fw {

// The one object that turns input handling on and off. It loads the merged configuration and wires it into
// the trigger engines, registers every multitouch device once, starts and stops them, and creates, enables
// and disables the event tap. The recognition itself runs on the devices' and the tap's threads, on the
// tables installed here. Every member runs on the main thread.
class Engine {
public:
    // What the engine drives and reads.
    struct Services {
        Platform& platform;
        ProfileStore& store;
        ConfigPaths& paths;
        Recognizer& recognizer;
        SystemGestures& systemGestures;
        Actions& actions;
        EventLog& log;
    };

    explicit Engine(Services services);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The process's engine, installed once by the composition root.
    static Engine& shared();
    static void setShared(Engine& engine);

    // From the end of start() until the next stop().
    bool running() const { return running_; }

    // Loads the merged configuration and starts the devices and the tap; nothing while running.
    void start();
    // Stops the devices and disables the tap; registrations and the tap stay for the next start.
    void stop();
    // Reads the enabled profiles and the stored tuning and wires them, running or not.
    void loadProfile();
    // What every change of the configuration calls: a running engine is stopped, loaded and started again,
    // a stopped one only loaded.
    void reload();

private:
    // Replaces the tables and engines; only while the devices are stopped and the tap is disabled.
    void wire(const std::vector<ProfileBinding>& bindings);
    // Devices attached after the first registration that found any are never picked up.
    void registerDevicesIfNeeded();

    Services services_;
    bool running_ = false;
    std::vector<MultitouchDevice> registeredDevices_; // never emptied
};

// The kind of a multitouch device by its family id; a device whose family cannot be read is a trackpad.
DeviceKind classify(MultitouchSource& source, MultitouchDevice device);

} // namespace fw
