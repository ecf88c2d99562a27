#include "app/UpdateController.h"

#include "log/EventLog.h"

namespace fw {

UpdateController::UpdateController(Updater& updater, EventLog& log)
    : updater_(updater)
    , log_(log) {}

void UpdateController::start() {
    updater_.start(*this);
}

bool UpdateController::offersAutomaticChecks() const {
    return updater_.offersAutomaticChecks();
}

bool UpdateController::automaticallyChecksForUpdates() const {
    return updater_.automaticallyChecks();
}

void UpdateController::setAutomaticallyChecksForUpdates(bool on) {
    updater_.setAutomaticallyChecks(on);
    log_.append(std::string("[updates] automatic checks ") + (on ? "enabled" : "disabled"));
}

void UpdateController::checkForUpdates() {
    updater_.checkForUpdates();
}

void UpdateController::feedLoaded(std::size_t entries) {
    log_.append("[updates] appcast loaded (" + std::to_string(entries) + " item(s))");
}

void UpdateController::updateFound(const std::string& displayVersion, const std::string& version) {
    log_.append("[updates] update found: " + displayVersion + " (" + version + ")");
}

void UpdateController::upToDate() {
    log_.append("[updates] up to date");
}

void UpdateController::aborted(const std::string& reason) {
    log_.append("[updates] aborted: " + reason);
}

} // namespace fw
