#pragma once

#include "app/Updater.h"

namespace fw {

class EventLog;

// The program's side of the updater: it starts it, passes the automatic-check switch and the user's checks
// on, and writes what the updater finds to the activity log as "[updates]" lines. Main thread.
class UpdateController final : public UpdaterListener {
public:
    UpdateController(Updater& updater, EventLog& log);
    UpdateController(const UpdateController&) = delete;
    UpdateController& operator=(const UpdateController&) = delete;

    // Starts the updater; once, as the main menu that offers its checks is built during the launch.
    void start();

    // Whether the updater can check on a schedule, so that the switch is worth offering.
    bool offersAutomaticChecks() const;
    bool automaticallyChecksForUpdates() const;
    // Logged also when the switch already had that value; where it cannot be kept, it stays as it was and
    // the reason comes back.
    tl::expected<void, std::string> setAutomaticallyChecksForUpdates(bool on);
    void checkForUpdates();

    void feedLoaded(std::size_t entries) override;
    void updateFound(const std::string& displayVersion, const std::string& version) override;
    void upToDate() override;
    void aborted(const std::string& reason) override;

private:
    Updater& updater_;
    EventLog& log_;
};

} // namespace fw
