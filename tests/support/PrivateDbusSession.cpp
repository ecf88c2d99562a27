/*
 * Writes a bus configuration into a temporary folder and starts dbus-daemon on it, ended with this
 * process. It learns the bus address through a pipe, and a session bus also points
 * DBUS_SESSION_BUS_ADDRESS at it; the destructor puts back the previous value, or unsets the
 * variable if it had none. Every failure is kept in failure_ as a sentence instead of being
 * thrown.
 */
#include "support/PrivateDbusSession.h"

#include "base/FileDescriptor.h"

#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

namespace fw {

namespace {

// The daemon listens on a socket it names inside folder. Each service folder becomes one
// servicedir line, and with no folders the bus starts no services.
std::string configuration(const std::filesystem::path& folder,
                          const std::vector<std::filesystem::path>& serviceDirs,
                          PrivateDbusSession::Role role) {
    std::string services;
    for (const auto& dir : serviceDirs) {
        services += fmt::format("  <servicedir>{}</servicedir>\n", dir.string());
    }
    return fmt::format(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{}</type>
  <listen>unix:dir={}</listen>
  <auth>EXTERNAL</auth>
{}  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)",
                       role == PrivateDbusSession::Role::system ? "system" : "session", folder.string(),
                       services);
}

} // namespace

// dbus-daemon is checked first, so when both tools are missing only it is named.
std::string PrivateDbusSession::missingTools() {
    if (!installed("dbus-daemon")) {
        return "dbus-daemon is not installed (scripts/deps.sh installs it)";
    }
    return installed("setpriv") ? "" : "setpriv is not installed (util-linux has it)";
}

std::unique_ptr<PrivateDbusSession>
PrivateDbusSession::startIfInstalled(std::vector<std::filesystem::path> serviceDirs) {
    if (!missingTools().empty()) {
        return nullptr;
    }
    return std::make_unique<PrivateDbusSession>(std::move(serviceDirs));
}

PrivateDbusSession::PrivateDbusSession(std::vector<std::filesystem::path> serviceDirs, Role role) {
    const auto config = folder_.put("bus.conf", configuration(folder_.path(), serviceDirs, role));
    int ends[2];
    // O_CLOEXEC keeps both ends from leaking into other children; only the writing end is handed
    // to the daemon, for --print-address=3.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = "no pipe for dbus-daemon";
        return;
    }
    FileDescriptor reading(ends[0]);
    FileDescriptor writing(ends[1]);
    // Services the bus starts keep their sockets in a runtime folder of this session's own, not in the
    // user's, where the sessions of tests running side by side would take each other's.
    const auto runtime = folder_ / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // Ended with the process that started it, also when a test crashes and no destructor runs.
    daemon_.emplace(std::vector<std::string>{"setpriv", "--pdeathsig", "TERM", "--", "dbus-daemon",
                                             "--config-file=" + config.string(), "--nofork",
                                             "--print-address=3"},
                    EnvironmentOverrides{{"XDG_RUNTIME_DIR", runtime.string()}}, writing.get());
    // Closing this process's copy of the writing end lets readLine see end of file if the daemon
    // dies without printing, instead of waiting out the 20 seconds.
    writing.close();
    const auto address = readLine(reading.get(), std::chrono::seconds(20));
    // A negative pid means the daemon was never started; an empty line means it ended without
    // printing an address.
    if (daemon_->pid() < 0 || !address || address->empty()) {
        failure_ = "dbus-daemon did not start";
        return;
    }
    address_ = *address;
    // A system bus leaves takesSessionAddress_ false, so the destructor leaves the environment
    // alone too.
    if (role == Role::system) {
        return;
    }
    takesSessionAddress_ = true;
    // The previous address is saved only when one was set, so the destructor can tell restoring it
    // from unsetting the variable.
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        previousAddress_ = previous;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateDbusSession::~PrivateDbusSession() {
    if (takesSessionAddress_) {
        if (previousAddress_) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }
    daemon_.reset();
}

} // namespace fw
