/*
 * Stands in for the updater: start records the listener a test later reports through,
 * setAutomaticallyChecks only changes the switch when the journal accepts its entry, and the other
 * calls journal their names.
 */
#pragma once

#include "app/Updater.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "updater.start", "updater.automatic true|false" (a failing one keeps the switch as it was) and
// "updater.check"; a test reports through listener().
class FakeUpdater final : public Updater {
public:
    explicit FakeUpdater(FakeJournal& journal)
        : journal_(journal) {}

    void start(UpdaterListener& listener) override {
        journal_.record("updater.start");
        listener_ = &listener;
    }
    bool offersAutomaticChecks() const override { return offersAutomatic; }
    bool automaticallyChecks() const override { return automatic_; }
    tl::expected<void, std::string> setAutomaticallyChecks(bool on) override {
        // A journal entry set up to fail makes record report it, and then the error is returned
        // and automatic_ keeps its old value.
        if (journal_.record(std::string("updater.automatic ") + (on ? "true" : "false"))) {
            return tl::unexpected(std::string("the preferences file cannot be written"));
        }
        automatic_ = on;
        return {};
    }
    void checkForUpdates() override { journal_.record("updater.check"); }

    // Dereferences the listener saved by start(), so it is only usable after start() has run.
    UpdaterListener& listener() { return *listener_; }
    bool offersAutomatic = true;

private:
    FakeJournal& journal_;
    UpdaterListener* listener_ = nullptr;
    // Automatic checks start out on, unless a test turns them off.
    bool automatic_ = true;
};

} // namespace fw
