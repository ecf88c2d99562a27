#pragma once

#include "log/EventLog.h"
#include "platform/linux/dbus/BusService.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// GNOME Shell with Fernwright's extension as the program meets it, on a private bus, with no window and no
// screen: it answers at once, or, while busy (paused, or too busy with its start), holds every call
// unanswered. Held calls stay unanswered, as a GNOME Shell that answers them after the caller gave up.
class BusyGnomeShell {
public:
    explicit BusyGnomeShell(const std::string& address, bool busy = true);

    void setBusy(bool busy);
    // Every call it answers fails with that D-Bus error, as the extension's calls do when what they were
    // asked throws.
    void setFailing(std::string name, std::string message);
    // The accelerators grabbed and not released, in the order they were grabbed.
    std::vector<std::string> grabs();
    // How many calls of that method it holds unanswered.
    std::size_t held(const std::string& member);
    // When it took the first call it holds; none while it holds none.
    std::optional<std::chrono::steady_clock::time_point> firstHeld();

private:
    using Reply = std::function<int(sd_bus_message* call, sd_bus_message* reply)>;
    void serve(const char* path, const char* interface, const char* member, Reply reply);
    void take(DbusMessage call, const Reply& reply);

    EventLog log_;
    std::unique_ptr<BusService> service_;
    std::mutex lock_; // guards busy_, held_, firstHeld_ and grabs_
    bool busy_ = true;
    std::vector<DbusMessage> held_;
    std::chrono::steady_clock::time_point firstHeld_;
    std::vector<std::string> grabs_; // by action - 1
    DbusFailure failing_;            // none when its name is empty
    std::vector<BusService::Subscription> methods_;
};

} // namespace fw
