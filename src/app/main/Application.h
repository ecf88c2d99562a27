#pragma once

namespace fw {

// The application launch: builds the process-wide instances once (the platform, the configuration folder
// and profile store, the main queue on Qt's event loop, the actions, the engine, the status item and the
// application delegate), turns away a second start, and runs the event loop until the user quits.
class Application {
public:
    // The status with which the application ends.
    static int run(int& argc, char** argv);
};

} // namespace fw
