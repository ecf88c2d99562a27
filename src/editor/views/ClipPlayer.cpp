/*
 * Starts clips through an entry looked up by name in a lazily loaded module, and gives back none
 * when that entry cannot be found. installed shares one module for the whole process.
 */
#include "editor/views/ClipPlayer.h"

#include "log/EventLog.h"
#include "log/LazyModule.h"

namespace fw {

namespace {

constexpr const char* unavailable = "the gesture clips do not play";

std::unique_ptr<QObject> play(LazyModule& module, const QString& file, ClipFrames frames) {
    auto* entry = module.entry<ClipPlayer::Entry>(ClipPlayer::entryName);
    return std::unique_ptr<QObject>(entry != nullptr ? entry(file, std::move(frames)) : nullptr);
}

} // namespace

std::unique_ptr<QObject> ClipPlayer::installed(const QString& file, ClipFrames frames) {
    // Once for the process, as the dynamic loader keeps a library once.
    static LazyModule module(moduleFile, unavailable);
    return play(module, file, std::move(frames));
}

ClipPlayerStart ClipPlayer::inFolder(const QString& folder, EventLog& log) {
    auto module =
        std::make_shared<LazyModule>(moduleFile, unavailable, log, LazyModule::Folders{folder.toStdString()});
    // The lambda holds the shared_ptr, so this module stays loaded for as long as any copy of the
    // starter lives.
    return
        [module](const QString& file, ClipFrames frames) { return play(*module, file, std::move(frames)); };
}

} // namespace fw
