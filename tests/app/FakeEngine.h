#pragma once

#include "app/EngineControl.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Journals "engine.loadProfile", "engine.start" and "engine.stop".
class FakeEngine : public EngineControl {
public:
    explicit FakeEngine(FakeJournal& journal)
        : journal_(journal) {}
    void loadProfile() override { journal_.record("engine.loadProfile"); }
    void start() override { journal_.record("engine.start"); }
    void stop() override { journal_.record("engine.stop"); }

private:
    FakeJournal& journal_;
};

} // namespace fw
