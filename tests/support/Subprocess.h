#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace fw {

// Variables a started program gets on top of the test's own environment.
using EnvironmentOverrides = std::vector<std::pair<std::string, std::string>>;

// Whether a program of this name is on the PATH.
bool installed(const std::string& program);

// A program a test starts and owns: stopped (SIGTERM, SIGKILL after a while) and reaped when it goes. Its
// standard output and error go to /dev/null.
class Subprocess {
public:
    // passDescriptor: a descriptor of the test's that the program gets as descriptor 3 (the end of a pipe
    // it reports on), or -1.
    Subprocess(const std::vector<std::string>& argv, const EnvironmentOverrides& environment = {},
               int passDescriptor = -1);
    ~Subprocess();
    Subprocess(Subprocess&& other) noexcept;
    Subprocess& operator=(Subprocess&&) = delete;
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // -1 when it could not be started.
    pid_t pid() const { return pid_; }
    // Whether it has not ended yet.
    bool running();
    // Waits for it to end by itself, at most timeout; its exit status, or nothing on timeout or a signal.
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Ends it now.
    void stop();

private:
    pid_t pid_ = -1;
    std::optional<int> status_; // once reaped
};

// Runs a program to its end (at most 20 s); its exit status, or -1 when it did not end normally.
int runProgram(const std::vector<std::string>& argv, const EnvironmentOverrides& environment = {});

// Reads one line (without its newline) that a started program writes to the pipe, at most timeout; nothing
// when the pipe closes first or time runs out.
std::optional<std::string> readLine(int descriptor, std::chrono::milliseconds timeout);

} // namespace fw
