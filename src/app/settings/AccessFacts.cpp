#include "app/settings/AccessFacts.h"

namespace fw {

namespace {

AccessFact session(const DesktopReadings& readings) {
    if (readings.display) {
        return {.name = "X11 session", .available = true, .seen = "display " + *readings.display};
    }
    return {.name = "X11 session",
            .seen = readings.displayProblem,
            .fix = "Log in to an X11 (Xorg) session: gestures, keys and windows are reached through the X "
                   "server."};
}

AccessFact observing(const DesktopReadings& readings) {
    AccessFact fact{.name = "Observing input (XInput)"};
    if (!readings.display) {
        fact.seen = "no X server";
        fact.fix = "Needs an X11 session.";
    } else if (!readings.xinput) {
        fact.seen = "the server has no XInput extension";
        fact.fix = "Use an X server with XInput 2.2 or later (any current Xorg).";
    } else {
        fact.seen = "version " + *readings.xinput;
        fact.available = readings.xinputUsable;
        if (!fact.available) {
            fact.fix = "Use an X server with XInput 2.2 or later (any current Xorg).";
        }
    }
    return fact;
}

AccessFact posting(const DesktopReadings& readings) {
    AccessFact fact{.name = "Posting keys and clicks (XTEST)"};
    if (!readings.display) {
        fact.seen = "no X server";
        fact.fix = "Needs an X11 session.";
    } else if (readings.xtest) {
        fact.available = true;
        fact.seen = "available";
    } else {
        fact.seen = "the server has no XTEST extension";
        fact.fix = "Enable the XTEST extension of the X server (on by default in Xorg).";
    }
    return fact;
}

AccessFact trackpads(const DesktopReadings& readings) {
    AccessFact fact{.name = "Trackpad contacts"};
    if (readings.trackpads == 0) {
        fact.seen = "no trackpad found";
        fact.fix = "Connect a trackpad for gestures; keys and clicks work without one.";
        return fact;
    }
    fact.seen = std::to_string(readings.readableTrackpads) + " of " + std::to_string(readings.trackpads) +
                (readings.trackpads == 1 ? " trackpad readable" : " trackpads readable");
    fact.available = readings.readableTrackpads == readings.trackpads;
    if (!fact.available) {
        fact.fix = "Join the \"input\" group (sudo usermod -aG input $USER), then log out and in again.";
    }
    return fact;
}

} // namespace

std::vector<AccessFact> accessFacts(const DesktopReadings& readings) {
    return {session(readings), observing(readings), posting(readings), trackpads(readings)};
}

} // namespace fw
