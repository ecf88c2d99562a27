#pragma once

#include "actions/KeyEventSource.h"
#include "base/FileDescriptor.h"
#include "base/TimerLoop.h"
#include "platform/InputEvent.h"
#include "platform/InputTap.h"
#include "platform/Permissions.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// The "--key-echo" diagnostic: shows which key code, flags and source marker the system reports for every
// key-down, the program's own synthetic keys included. It listens, posts three test steps (a plain F19, the
// app switcher's Command-F19 pattern, a real Command-Tab cancelled with Escape) and ends after 4.5 seconds.
// Every line goes to standard output and to a log file that only the user can read, since it records typed
// keys. Everything runs on the main loop.
class KeyEcho {
public:
    struct Services {
        Permissions& permissions;
        InputTap& taps;
        KeyEventSource keys;
        TimerLoop& mainLoop;
        std::function<std::chrono::system_clock::time_point()> now;
        std::ostream& out;
        std::ostream& err;
        // Ends the process with the status: 0 after the steps, 1 when it cannot listen.
        std::function<void(int status)> exit;
    };

    explicit KeyEcho(Services services);
    // Cancels the steps still to come: a scheduled step never reaches an echo that is gone.
    ~KeyEcho();
    KeyEcho(const KeyEcho&) = delete;
    KeyEcho& operator=(const KeyEcho&) = delete;

    // Empties or creates the log file (a file that cannot be used leaves the echo to standard output, with a
    // note on standard error), then listens; nothing is posted without the permission or the tap.
    void run(const std::filesystem::path& logFile);

    // "[14:03:07.512] keyDown kc=0 flags=0x100 src=0x0": flags in unsigned hexadecimal, the source marker in
    // signed hexadecimal (minus one reads "0x-1").
    static std::string echoLine(std::chrono::system_clock::time_point time, const InputEvent& event);

private:
    void emit(const std::string& line);
    void scheduleSteps();

    Services services_;
    FileDescriptor logFile_;
    std::unique_ptr<InputTap::Handle> tap_;
    std::vector<TimerId> steps_;
};

} // namespace fw
