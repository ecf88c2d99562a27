#pragma once

#include "app/EngineControl.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "engine.loadProfile", "engine.start" and "engine.stop", and runs from a start to a stop.
class FakeEngine : public EngineControl {
public:
    explicit FakeEngine(FakeJournal& journal)
        : journal_(journal) {}
    void loadProfile() override { journal_.record("engine.loadProfile"); }
    void start() override {
        journal_.record("engine.start");
        running_ = true;
    }
    void stop() override {
        journal_.record("engine.stop");
        running_ = false;
    }
    bool running() const override { return running_; }

private:
    FakeJournal& journal_;
    bool running_ = false;
};

} // namespace fw
