#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace fw {

// One executable is the tray application and three command-line tools; the first argument chooses. Each
// mode is handed in by the composition root (tests hand in their own) and answers the process's exit status.
struct EntryModes {
    // Runs until the application quits.
    std::function<int()> launchApplication;
    // Status 0 after its test steps, 1 when it cannot listen.
    std::function<int(const std::filesystem::path& logFile)> keyEcho;
    // document: the document icon's set, else the application icon's. True when all ten files were written.
    std::function<bool(const std::filesystem::path& folder, bool document)> exportIconset;
    // The key-sequence recorder, which prints its own messages and decides the status.
    std::function<int(const std::filesystem::path& outputFile)> record;
};

// Where the key echo writes when no log file is named.
inline constexpr const char* defaultKeyEchoLog = "/tmp/quillbramble-key-echo.log";

// The command-line arguments without the program path.
std::vector<std::string> commandLineArguments(int argc, const char* const* argv);

// "--debug" anywhere turns on the engines' and actions' traces; it is not a mode.
bool hasDebugSwitch(const std::vector<std::string>& arguments);

// Runs the mode the first argument names (matched exactly): "--key-echo" [log file], "--export-iconset" or
// "--export-doc-iconset" <folder>, "record" <output.json>; anything else, or nothing, launches the
// application. A missing operand or a failed export prints the mode's usage line to err and answers 2.
int dispatch(const std::vector<std::string>& arguments, const EntryModes& modes, std::ostream& err);

} // namespace fw
