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

tl::expected<void, std::string> UpdateController::setAutomaticallyChecksForUpdates(bool on) {
    auto set = updater_.setAutomaticallyChecks(on);
    if (set) {
        log_.append(std::string("[updates] automatic checks ") + (on ? "enabled" : "disabled"));
    }
    return set;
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
