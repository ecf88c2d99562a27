/*
 * Starts test programs with posix_spawnp, with standard input, output and error on /dev/null, an
 * environment merged from the test's own and the overrides, and optionally one descriptor handed
 * over as 3. The child's status is learned by polling waitpid and cached once reaped, so
 * running(), wait() and stop() never reap the same pid twice. stop() sends SIGTERM, gives five
 * seconds, then SIGKILL and a blocking reap. readLine reads one line from a pipe without consuming
 * anything past it.
 */
#include "support/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fw {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps each entry of the test's environment, in environ's order, whose name no override has, then
// appends every override as key=value: PATH=/bin with the override {"PATH", "/x"} leaves only
// PATH=/x, at the end.
std::vector<std::string> mergedEnvironment(const EnvironmentOverrides& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        bool overridden = false;
        for (const auto& [key, value] : overrides) {
            overridden = overridden || key == name;
        }
        if (!overridden) {
            merged.push_back(line);
        }
    }
    for (const auto& [key, value] : overrides) {
        merged.push_back(key + "=" + value);
    }
    return merged;
}

// The pointers point into strings, so they hold only while those strings live unchanged; the
// trailing nullptr ends the list as argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) {
        result.push_back(s.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

bool installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    // With PATH unset, only these two folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Using <= keeps a trailing empty segment: "a:" checks "a/prog", then "prog" relative to the
    // current folder.
    while (start <= folders.size()) {
        // find gives npos for the last segment, which min turns into the string's end.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

Subprocess::Subprocess(const std::vector<std::string>& argv, const EnvironmentOverrides& environment,
                       int passDescriptor) {
    // Copied because pointers() needs mutable character data.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = mergedEnvironment(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int passed = -1;
    if (passDescriptor >= 0) {
        // A copy above 3, so that dup2 onto 3 always makes a fresh descriptor that survives exec.
        passed = ::fcntl(passDescriptor, F_DUPFD_CLOEXEC, 10);
        posix_spawn_file_actions_adddup2(&actions, passed, 3);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a terminal's Ctrl-C reaches the test alone and the test ends it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // With POSIX_SPAWN_SETSIGMASK set, the child starts with this empty mask instead of inheriting
    // signals the test has blocked.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // On failure pid_ is -1, so running() reports false and stop() does nothing.
    if (posix_spawnp(&pid_, arguments.front().c_str(), &actions, &attributes, pointers(arguments).data(),
                     pointers(variables).data()) != 0) {
        pid_ = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The copy is close-on-exec and the child has its own at 3, so the test's copy can go now.
    if (passed >= 0) {
        ::close(passed);
    }
}

// The moved-from object is left at -1, so its destructor stops nothing.
Subprocess::Subprocess(Subprocess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1))
    , status_(other.status_) {}

Subprocess::~Subprocess() {
    stop();
}

// Once status_ is set, waitpid is never called again for this pid.
bool Subprocess::running() {
    if (pid_ < 0 || status_) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
    }
    return !status_;
}

std::optional<int> Subprocess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Polls every 2 ms; a zero timeout checks once.
    while (running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child killed by a signal has a status but no exit code, so it gives nothing too.
    if (!status_ || !WIFEXITED(*status_)) {
        return std::nullopt;
    }
    return WEXITSTATUS(*status_);
}

void Subprocess::stop() {
    if (!running()) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // When the child died of a signal, wait gives nothing but running() is false, so no SIGKILL
    // follows.
    if (!wait(std::chrono::seconds(5)) && running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
}

int runProgram(const std::vector<std::string>& argv, const EnvironmentOverrides& environment) {
    Subprocess program(argv, environment);
    // -1 covers a failed start, a timeout and death by signal; on timeout the destructor stops the
    // program.
    return program.wait().value_or(-1);
}

std::optional<std::string> readLine(int descriptor, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string line;
    while (Clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A poll timeout or interruption just loops back and rechecks the deadline.
        if (::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(descriptor, &c, 1);
        // End of file or a real error discards any partial line read so far.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            return std::nullopt;
        }
        if (n == 1 && c == '\n') {
            return line;
        }
        if (n == 1) {
            line += c;
        }
    }
    return std::nullopt;
}

} // namespace fw
