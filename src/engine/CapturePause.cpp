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

CapturePause::CapturePause(Engine engine)
    : engine_(engine) {
    auto target = paused(engine_);
    target.holders.fetch_add(1);
    target.flag.store(true);
}

CapturePause::~CapturePause() {
    auto target = paused(engine_);
    if (target.holders.fetch_sub(1) == 1) {
        target.flag.store(false);
    }
}

} // namespace fw
