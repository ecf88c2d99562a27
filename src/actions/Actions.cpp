#include "actions/Actions.h"

namespace fw {

Actions::Actions(Platform& platform, EventLog& log, DebugTrace& trace)
    : platform_(platform)
    , log_(log)
    , trace_(trace)
    , screens_(platform.displays()) {}

} // namespace fw
