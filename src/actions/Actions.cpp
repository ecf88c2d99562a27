/*
 * Binds the executors to the platform's displays and event poster, and binds the menu bar to the
 * main queue.
 */
#include "actions/Actions.h"

namespace fw {

Actions::Actions(Platform& platform, EventLog& log, DebugTrace& trace, Runtime runtime)
    : platform_(platform)
    , log_(log)
    , trace_(trace)
    , screens_(platform.displays())
    , runtime_(runtime)
    , keySource_(platform.eventPoster())
    , menuBar_(platform, log, runtime.mainQueue) {}

} // namespace fw
