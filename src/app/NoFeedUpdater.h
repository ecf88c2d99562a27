#pragma once

#include "app/Updater.h"

namespace fw {

// The updater of a build that has no update feed: every check ends at once, saying so. The automatic-check
// switch is kept for the run, since nothing checks on a schedule. Main thread.
class NoFeedUpdater final : public Updater {
public:
    void start(UpdaterListener& listener) override { listener_ = &listener; }
    bool automaticallyChecks() const override { return automatic_; }
    void setAutomaticallyChecks(bool on) override { automatic_ = on; }
    void checkForUpdates() override;

private:
    UpdaterListener* listener_ = nullptr;
    bool automatic_ = false;
};

} // namespace fw
