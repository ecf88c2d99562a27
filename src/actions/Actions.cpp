#include "actions/Actions.h"

namespace fw {

Actions::Actions(Platform& platform, EventLog& log, DebugTrace& trace, Runtime runtime)
    : platform_(platform)
    , log_(log)
    , trace_(trace)
    , screens_(platform.displays())
    , runtime_(runtime)
    , keySource_(platform.eventPoster())
    , menuBar_(platform, log, runtime.mainQueue)
    , missionControlScript_{"tell application \"System Events\" to key code 126 using control down", {}, {}}
    , appExposeScript_{"tell application \"System Events\" to key code 125 using control down", {}, {}}
    , toggleDarkModeScript_{"tell application \"System Events\" to tell appearance preferences to set dark "
                            "mode to not dark mode",
                            {},
                            {}} {}

} // namespace fw
