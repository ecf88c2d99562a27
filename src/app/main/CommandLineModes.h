#pragma once

#include <filesystem>

namespace fw {

// The command-line modes that listen to the keyboard. Each runs on an event loop of its own and answers the
// process's exit status.
class CommandLineModes {
public:
    // The key-echo diagnostic: 0 after its test steps, 1 when it cannot listen.
    static int keyEcho(int& argc, char** argv, const std::filesystem::path& logFile);
    // The key-sequence recorder, after making the configuration folder.
    static int record(int& argc, char** argv, const std::filesystem::path& outputFile);
};

} // namespace fw
