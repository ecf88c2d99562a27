#include "app/main/CommandLineModes.h"

#include "app/KeyEcho.h"
#include "app/QtMainLoop.h"
#include "base/SteadyClock.h"
#include "engine/Recorder.h"
#include "log/EventLog.h"
#include "platform/linux/LinuxPlatform.h"
#include "profiles/ConfigPaths.h"

#include <QCoreApplication>
#include <iostream>
#include <system_error>

namespace fw {

namespace {

// A mode's tools: the platform and a main loop on a window-less Qt application. The modes leave the activity
// log alone: what the platform has to say stays in a log of the mode's own, neither printed nor filed, so
// standard output carries the mode's own lines only.
struct ModeRuntime {
    ModeRuntime(int& argc, char** argv)
        : application(argc, argv)
        , platform(log, mainLoop, ConfigPaths::defaultDir() / "defaults.json") {}

    // Runs start on the loop (so that an early end reaches a running loop) until the mode ends.
    template <class Start> int exec(Start start) {
        mainLoop.post(std::move(start));
        return QCoreApplication::exec();
    }
    static void end(int status) { QCoreApplication::exit(status); }

    QCoreApplication application;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::now(); }, EventLog::Echo::none};
    QtMainLoop mainLoop;
    LinuxPlatform platform;
};

} // namespace

int CommandLineModes::keyEcho(int& argc, char** argv, const std::filesystem::path& logFile) {
    ModeRuntime runtime(argc, argv);
    KeyEcho echo({
        .permissions = runtime.platform.permissions(),
        .taps = runtime.platform.inputTap(),
        .keys = KeyEventSource(runtime.platform.eventPoster()),
        .mainLoop = runtime.mainLoop,
        .now = [] { return std::chrono::system_clock::now(); },
        .out = std::cout,
        .err = std::cerr,
        .exit = &ModeRuntime::end,
    });
    return runtime.exec([&] { echo.run(logFile); });
}

int CommandLineModes::record(int& argc, char** argv, const std::filesystem::path& outputFile) {
    std::error_code ignored; // the recorder reports a file it cannot write
    std::filesystem::create_directories(ConfigPaths::defaultDir(), ignored);
    ModeRuntime runtime(argc, argv);
    const SteadyClock clock;
    Recorder recorder({clock, runtime.mainLoop, runtime.platform.inputTap(), runtime.platform.permissions(),
                       std::cout, std::cerr, &ModeRuntime::end});
    return runtime.exec([&] { recorder.run(outputFile); });
}

} // namespace fw
