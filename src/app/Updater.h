#pragma once

#include <cstddef>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// What an updater reports about its checks. Main thread.
class UpdaterListener {
public:
    virtual ~UpdaterListener() = default;
    virtual void feedLoaded(std::size_t entries) = 0;
    virtual void updateFound(const std::string& displayVersion, const std::string& version) = 0;
    virtual void upToDate() = 0;
    virtual void aborted(const std::string& reason) = 0;
};

// The mechanism that finds and installs new versions of the program. It keeps its own setting for automatic
// checks and shows its own progress and results. Main thread.
class Updater {
public:
    virtual ~Updater() = default;
    // Once: from now on it checks on its own schedule while automatic checks are on, and reports to the
    // listener, which outlives it.
    virtual void start(UpdaterListener& listener) = 0;
    // Whether it can check on a schedule at all; without, the switch is not offered.
    virtual bool offersAutomaticChecks() const = 0;
    virtual bool automaticallyChecks() const = 0;
    // Where the setting cannot be kept, it stays as it was and the reason comes back.
    virtual tl::expected<void, std::string> setAutomaticallyChecks(bool on) = 0;
    // A check the user asked for; its answer is shown, also when it joins a check already running.
    virtual void checkForUpdates() = 0;
};

} // namespace fw
