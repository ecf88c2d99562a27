#pragma once

#include "platform/RunningApplication.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The application a desktop entry or a program file starts, as its windows show it once it runs: by the
// application class (WM_CLASS's class part on X11, the application id on Wayland) that the entry's id or its
// StartupWMClass names, or by its process running the entry's program with the entry's own arguments. The
// arguments count because one interpreter runs many applications ("python3 /opt/notes/notes.py"), and one
// program may stand for several ("firefox -P work"). Classes compare without case, as desktops match a
// window to its entry.
class LaunchedApplication {
public:
    // Nothing for a file that is no readable desktop entry of an application.
    static std::optional<LaunchedApplication> ofDesktopEntry(const std::filesystem::path& entry);
    // A compiled program started without arguments.
    static LaunchedApplication ofProgram(const std::filesystem::path& program);

    // Whether a window of that class, made by that process (0 or any id that is no process's: unknown),
    // is one of this application's.
    bool owns(std::string_view applicationClass, ProcessId pid) const;

private:
    bool runsIn(ProcessId pid) const;

    std::vector<std::string> classes_;             // in lower case
    std::optional<std::filesystem::path> program_; // canonical
    std::vector<std::string> arguments_;           // after the program, field codes left out
};

} // namespace fw
