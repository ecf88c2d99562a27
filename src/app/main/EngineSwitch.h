#pragma once

#include "app/EngineControl.h"
#include "engine/Engine.h"

namespace fw {

// The input engine as the application shell drives it.
class EngineSwitch final : public EngineControl {
public:
    explicit EngineSwitch(Engine& engine)
        : engine_(engine) {}

    void loadProfile() override { engine_.loadProfile(); }
    void start() override { engine_.start(); }
    void stop() override { engine_.stop(); }
    bool running() const override { return engine_.running(); }

private:
    Engine& engine_;
};

} // namespace fw
