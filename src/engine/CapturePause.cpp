#include "engine/CapturePause.h"

#include "engine/KeyEngine.h"
#include "engine/MouseEngine.h"

namespace fw {

namespace {

struct PausedEngine {
    std::atomic<int>& holders;
    std::atomic<bool>& flag;
};

PausedEngine paused(CapturePause::Engine engine) {
    static std::atomic<int> keyHolders{0};
    static std::atomic<int> mouseHolders{0};
    return engine == CapturePause::Engine::key ? PausedEngine{keyHolders, KeyEngine::captureMode}
                                               : PausedEngine{mouseHolders, MouseEngine::captureMode};
}

} // namespace

CapturePause::CapturePause(Engine engine, InputTap& tap)
    : engine_(engine)
    , tap_(tap) {
    auto target = paused(engine_);
    const bool first = target.holders.fetch_add(1) == 0;
    target.flag.store(true);
    // The mouse detector claims the buttons it listens for through its own active tap.
    if (first && engine_ == Engine::key) {
        tap_.setCapturingKeys(true);
    }
}

CapturePause::~CapturePause() {
    auto target = paused(engine_);
    if (target.holders.fetch_sub(1) == 1) {
        target.flag.store(false);
        if (engine_ == Engine::key) {
            tap_.setCapturingKeys(false);
        }
    }
}

} // namespace fw
