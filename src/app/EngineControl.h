#pragma once

namespace fw {

// What the application shell asks of the input engine: load the merged configuration, and switch input
// handling on and off. Main thread.
class EngineControl {
public:
    virtual ~EngineControl() = default;
    // Wires the enabled profiles into the engine without starting it.
    virtual void loadProfile() = 0;
    // Nothing when already running; what cannot start (no permission, no devices) is logged by the engine.
    virtual void start() = 0;
    // Nothing unless running.
    virtual void stop() = 0;
    virtual bool running() const = 0;

    // Takes in a changed library: a running engine stops, loads and starts again; a stopped one only loads.
    void reload() {
        if (running()) {
            stop();
            loadProfile();
            start();
        } else {
            loadProfile();
        }
    }
};

} // namespace fw
