#include "platform/linux/LinuxProcessLauncher.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace fw {
namespace {

// The spawn settings every child gets, released with the launch.
class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // Descriptors the program opened without close-on-exec (by a library, say) stay with the program.
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        // A blocked or ignored signal would otherwise carry over into the child and change how it runs.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        // A session of its own: a script that signals its whole process group ("kill 0", a common way to
        // stop its own background jobs) would otherwise end the program too, and a terminal the program was
        // started from would end the child when it closes or the person presses Ctrl+C there.
        posix_spawnattr_setflags(&attributes_,
                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

void reapWhenItEnds(pid_t pid, ProcessLauncher::ExitWatch ended) {
    try {
        std::thread([pid, ended = std::move(ended)] {
            int status = 0;
            pid_t reaped = -1;
            while ((reaped = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
            }
            if (reaped == pid && ended) {
                ended(status);
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays a zombie once it ends; the program goes on.
    }
}

// The child's environment as the list posix_spawn takes: environ itself where the child's is the program's.
class SpawnEnvironment {
public:
    explicit SpawnEnvironment(const ChildEnvironment& environment) {
        if (environment.untouched()) {
            return;
        }
        entries_ = environment.entries(environ);
        pointers_.reserve(entries_.size() + 1);
        for (std::string& entry : entries_) {
            pointers_.push_back(entry.data());
        }
        pointers_.push_back(nullptr);
    }
    char* const* list() const { return pointers_.empty() ? environ : pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

} // namespace

tl::expected<ProcessId, std::string> LinuxProcessLauncher::launch(const std::string& path,
                                                                  const std::vector<std::string>& arguments,
                                                                  ExitWatch ended) {
    // The program name is the path; the arguments follow it, one word each.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const SpawnSettings settings;
    const SpawnEnvironment environment(environment_);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.c_str(), settings.actions(), settings.attributes(), argv.data(),
                                  environment.list());
    if (error != 0) {
        return tl::unexpected(std::generic_category().message(error));
    }
    reapWhenItEnds(pid, std::move(ended));
    return pid;
}

} // namespace fw
