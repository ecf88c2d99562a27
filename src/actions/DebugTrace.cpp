/*
 * Writes "--debug" lines to the one stream, checking the switch before taking the lock so a
 * disabled trace never locks.
 */
#include "actions/DebugTrace.h"

#include "log/DebugTap.h"

#include <iostream>

namespace fw {

DebugTrace& DebugTrace::standardOutput() {
    static DebugTrace trace(std::cout, debugTap);
    return trace;
}

void DebugTrace::line(std::string_view text) {
    if (!enabled()) {
        return;
    }
    std::lock_guard guard(lock_);
    out_ << text << '\n' << std::flush;
}

} // namespace fw
